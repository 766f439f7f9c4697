#!/usr/bin/env bash
# Configures and builds into build/ with all cores: the whole project, or only
# the targets named, e.g. "bash scripts/build.sh studiodesk studio-backend".
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
if [ $# -gt 0 ]; then
  cmake --build build --parallel "$(nproc)" --target "$@"
else
  cmake --build build --parallel "$(nproc)"
fi
