#!/usr/bin/env bash
# Sourced by the test and render commands: configures the build folder
# $build_dir with sanitizer setting $sanitize (OFF, ON or thread), against the
# real OpenUSD in PXR_DIR when it is set (whose libraries then join
# LD_LIBRARY_PATH), so that both commands share one configuration.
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
