#!/usr/bin/env bash
# The whole test run: installs what is missing, configures, builds, runs
# every test, then each fuzz target for a short, bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

bash scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
