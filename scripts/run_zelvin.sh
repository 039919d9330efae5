#!/usr/bin/env bash
# Installs the sample supplement with zelvin, in this terminal.
#
#   bash scripts/run_zelvin.sh                               on the terminal
#   bash scripts/run_zelvin.sh --keys k.txt --screen s.txt   headless, scripted
#
# Builds zelvin and make_supplement into build/, makes a fresh sample in
# demo-zelvin/ (drive C:; the installed system in SYS, the supplement in
# SUPP) and runs the supplement build there with -katalog C:\SYS.  The
# key and screen options go on to zelvin; relative files are taken from the
# directory you start in.
set -euo pipefail

usage() { sed -n '2,11s/^# \{0,1\}//p' "$0"; }
# zelvin's own options, checked before the sample is made.
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[i]}" in
    --help) usage; exit 0 ;;
    --keys|--screen) i=$((i + 1)) ;;
    *) echo "run_zelvin.sh: unknown option ${args[i]}" >&2; usage >&2; exit 2 ;;
  esac
done
start=$PWD
cd "$(dirname "$0")/.."
repo=$PWD

bash scripts/install-deps.sh

if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build -j 2 --target zelvin zelvin_patch make_supplement >&2

rm -rf demo-zelvin
build/tools/make_supplement/make_supplement demo-zelvin >&2

args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --keys|--screen) args+=("$1" "$(cd "$start" && realpath -m "$2")"); shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
cd demo-zelvin/SUPP
exec "$repo/build/apps/zelvin/zelvin" --root "$repo/demo-zelvin" "${args[@]}" -katalog 'C:\SYS'
