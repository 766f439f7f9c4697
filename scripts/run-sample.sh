#!/usr/bin/env bash
# Installs what is missing, builds, starts the stand-in back end and the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
port=${STUDIO_BACKEND_PORT:-8765}
if [ -x build/backend/studio-backend ]; then
  build/backend/studio-backend --port "$port" &
  backend_pid=$!
  trap 'kill $backend_pid 2>/dev/null || true' EXIT
  sleep 1
fi
export STUDIO_BACKEND_HOST="http://127.0.0.1:$port"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: running under Xvfb."
  exec xvfb-run -a build/src/studiodesk
fi
build/src/studiodesk
