#!/usr/bin/env bash
# The main job: set-up, configure, build, install the plug-in into the build
# folder and render the built-in scene through it, writing beauty.png,
# depth.png and primId.png into render/ (the tool's options pass through:
# --width, --height, --seconds, --out, and with a real OpenUSD --stage and
# --camera).
#   BUILD_DIR   build folder (default: build)
#   PXR_DIR     install prefix of a real OpenUSD to build against
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

build_dir=${BUILD_DIR:-build}
sanitize=OFF
# shellcheck source=scripts/configure.sh
source scripts/configure.sh
cmake --build "$build_dir" -j "$(nproc)" --target hdQuorel hdQuorelRender
install_dir="$(cd "$build_dir" && pwd)/install"
cmake --install "$build_dir" --prefix "$install_dir" > /dev/null

export PXR_PLUGINPATH_NAME="$install_dir/plugin/usd"
exec "$build_dir/tools/hdQuorelRender" "$@"
