#!/usr/bin/env bash
# Starts the tax program on the demo data set, in this terminal.
#
#   bash scripts/run.sh                               on the terminal
#   bash scripts/run.sh --keys k.txt --screen s.txt   headless, scripted
#   bash scripts/run.sh --root DIR                    on another data set
#
# On a fresh machine it first installs what is missing, builds into build/
# and makes the demo data set in demo/ (kept between runs, so saved
# parameters stay).  Every argument goes on to vevevez.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build -j "$(nproc)" --target vevevez make_demo >&2

if [ ! -f demo/SYS_TOR/VOVOR.INI ]; then
  build/tools/make_demo/make_demo demo >&2
fi

exec build/apps/vevevez/vevevez --root demo "$@"
