#!/usr/bin/env bash
# The whole test run: installs what is missing, configures, builds, runs
# every test; runs every test again with every program built with
# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer (in
# build-asan), where any report fails the run; then each fuzz target for a
# short, bounded time.
set -euo pipefail
case "${1-}" in
  "") ;;
  --help) sed -n '2,6s/^# \{0,1\}//p' "$0"; echo "(no options; FUZZ_SECONDS sets each fuzz target's time, 20 s)"; exit 0 ;;
  *) echo "test.sh: unknown option $1 (it takes none; --help tells what it does)" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The sanitized suite: the same tests, and the programs they start, built
# with the sanitizers (gcc's: clang 14 cannot compile the constinit state of
# libstdc++ 12's strings).  A report ends its process with an error and is
# kept in build-asan/sanitizer-reports, so that one in a program a test
# expects to fail fails the run all the same.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVELA_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"
rm -rf build-asan/sanitizer-reports
mkdir -p build-asan/sanitizer-reports
status=0
ctest --test-dir build-asan --output-on-failure -j "$jobs" || status=1
reports=$(find build-asan/sanitizer-reports -type f | sort)
if [ -n "$reports" ]; then
  echo "sanitizers: $(echo "$reports" | wc -l) reports"
  for r in $reports; do echo "== $r"; head -n 60 "$r"; done
  status=1
fi
[ "$status" -eq 0 ] || { echo "sanitized tests FAILED"; exit 1; }

bash scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
