#!/usr/bin/env bash
# Set-up, configure, build and run every test.
#   BUILD_DIR  build folder (default: build)
#   SANITIZE   ON for an AddressSanitizer + UndefinedBehaviorSanitizer build
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

build_dir=${BUILD_DIR:-build}
sanitize=${SANITIZE:-OFF}
jobs=$(nproc)

cmake -S . -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHDQUOREL_SANITIZE="$sanitize" \
  -DHDQUOREL_BUILD_BENCH="$([ "$sanitize" = ON ] && echo OFF || echo ON)"
cmake --build "$build_dir" -j "$jobs"
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 600
