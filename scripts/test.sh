#!/usr/bin/env bash
# Set-up, configure, build and run every test.
#   BUILD_DIR   build folder (default: build)
#   SANITIZE    ON for an AddressSanitizer + UndefinedBehaviorSanitizer build,
#               thread for a ThreadSanitizer build
#   CTEST_ARGS  further arguments for ctest (for example "-L threaded")
#   PXR_DIR     install prefix of a real OpenUSD to build and test against
#               instead of the stand-in in Platform/usd
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

build_dir=${BUILD_DIR:-build}
sanitize=${SANITIZE:-OFF}
jobs=$(nproc)
# shellcheck source=scripts/configure.sh
source scripts/configure.sh
cmake --build "$build_dir" -j "$jobs"
# shellcheck disable=SC2086
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 600 ${CTEST_ARGS:-}
