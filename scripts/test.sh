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
reports_dir=$PWD/build-asan/sanitizer-reports
rm -rf "$reports_dir"
mkdir -p "$reports_dir"
# Every test and every program it starts inherits these.  LeakSanitizer's
# suppressions: tests/sanitizers/lsan.supp.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:log_path=$reports_dir/asan"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports_dir/ubsan"
status=0
ctest --test-dir build-asan --output-on-failure -j "$jobs" || status=1
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
reports=$(find build-asan/sanitizer-reports -type f | sort)
if [ -n "$reports" ]; then
  echo "sanitizers: $(echo "$reports" | wc -l) reports"
  for r in $reports; do echo "== $r"; head -n 60 "$r"; done
  status=1
fi
[ "$status" -eq 0 ] || { echo "sanitized tests FAILED"; exit 1; }

bash scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
