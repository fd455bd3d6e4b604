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
pxr_args=()
if [ -n "${PXR_DIR:-}" ]; then
  pxr_args=(-Dpxr_DIR="$PXR_DIR")
  export LD_LIBRARY_PATH="$PXR_DIR/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
fi

cmake -S . -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHDQUOREL_SANITIZE="$sanitize" \
  -DHDQUOREL_BUILD_BENCH="$([ "$sanitize" = OFF ] && echo ON || echo OFF)" \
  "${pxr_args[@]}"
cmake --build "$build_dir" -j "$jobs"
# shellcheck disable=SC2086
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 600 ${CTEST_ARGS:-}
