#!/usr/bin/env bash
# Starts the tax program on the demo data set, in this terminal.
#
#   bash scripts/run.sh                               on the terminal
#   bash scripts/run.sh --keys k.txt --screen s.txt   headless, scripted
#   bash scripts/run.sh --root DIR                    on another data set
#
# On a fresh machine it first installs what is missing, builds into build/
# and makes the demo data set in demo/ (kept between runs, so saved
# parameters stay).  Every argument goes on to vevevez; relative files and
# directories are taken from the directory you start in.
set -euo pipefail

usage() { sed -n '2,11s/^# \{0,1\}//p' "$0"; }
# vevevez's own options, checked before anything is installed or built,
# their paths taken from where the user started (the script then works in
# the repository); an option without its value goes on as it is, for
# vevevez to refuse.
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --help) usage; exit 0 ;;
    --root|--keys|--screen)
      if [ $# -ge 2 ]; then
        args+=("$1" "$(realpath -m -- "$2")")
        shift 2
      else
        args+=("$1")
        shift
      fi
      ;;
    *) echo "run.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
  esac
done
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build -j "$(nproc)" --target vevevez make_demo >&2

if [ ! -f demo/SYS_TOR/VOVOR.INI ]; then
  build/tools/make_demo/make_demo demo >&2
fi

exec build/apps/vevevez/vevevez --root demo "${args[@]}"
