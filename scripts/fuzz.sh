#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# (seconds per target: the first argument, default 20).
set -euo pipefail
usage() { echo "usage: bash scripts/fuzz.sh [SECONDS]   (each fuzz target's time, 20 s)"; }
case "${1-}" in
  --help) usage; exit 0 ;;
  ""|*[!0-9]*) if [ -n "${1-}" ]; then echo "fuzz.sh: not a number of seconds: $1" >&2; usage >&2; exit 2; fi ;;
esac
[ $# -le 1 ] || { echo "fuzz.sh: too many arguments" >&2; usage >&2; exit 2; }
cd "$(dirname "$0")/.."
seconds=${1:-20}

ls tests/fuzz/fuzz_*.cpp >/dev/null 2>&1 || { echo "fuzz: no targets"; exit 0; }
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTORVELA_FUZZ=ON >/dev/null
targets=$(for src in tests/fuzz/fuzz_*.cpp tests/fuzz/stress_*.cpp; do if [ -e "$src" ]; then basename "$src" .cpp; fi; done)
# shellcheck disable=SC2086
cmake --build build-fuzz -j "$(nproc)" --target $targets >/dev/null

status=0
for src in tests/fuzz/fuzz_*.cpp; do
  name=$(basename "$src" .cpp)
  corpus=build-fuzz/corpus/$name
  mkdir -p "$corpus"
  seeds=tests/fuzz/seeds/$name
  [ -d "$seeds" ] || seeds=""
  echo "fuzz: $name for ${seconds}s"
  if ! build-fuzz/tests/fuzz/$name -max_total_time="$seconds" -rss_limit_mb=2048 \
        -max_len=65536 -print_final_stats=0 "$corpus" $seeds >build-fuzz/$name.log 2>&1; then
    echo "fuzz: $name FAILED"; tail -n 40 build-fuzz/$name.log; status=1
  fi
done
# The stress programs run once each, under the same sanitizers.
for src in tests/fuzz/stress_*.cpp; do
  [ -e "$src" ] || continue
  name=$(basename "$src" .cpp)
  echo "stress: $name"
  if ! timeout 300 build-fuzz/tests/fuzz/$name >build-fuzz/$name.log 2>&1; then
    echo "stress: $name FAILED"; tail -n 40 build-fuzz/$name.log; status=1
  fi
done
exit $status
