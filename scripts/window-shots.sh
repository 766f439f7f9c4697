#!/usr/bin/env bash
# Pictures of every tool window on a 1366 x 768 virtual screen, as a new user
# first sees them against the sample studio, with a check that every column
# header is readable.
#
#   bash scripts/window-shots.sh [OUTPUT-FOLDER]     (default: sample/window-shots)
#
# Builds, creates the sample studio's tree (generated photos, kept when
# there), starts the stand-in back end on its own port (STUDIO_BACKEND_PORT,
# default 8779) and runs build/tests/windowshots under Xvfb. It signs in as
# the sample user, opens each tool window, searches as the README's "what to
# try first" does, saves OUTPUT-FOLDER/NN-<tool>.png and lists the headers
# cut short. Exits non-zero when a header is cut short or a window did not
# open. New tools are added in tests/tools/windowshots.cpp.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh

out=$(realpath -m "${1:-sample/window-shots}")
port=${STUDIO_BACKEND_PORT:-8779}
sample_root="$PWD/sample"
work=$(mktemp -d)
mkdir -p "$out"

build/backend/studio-backend --make-sample "$sample_root"
backend_pid=""
cleanup() {
  [ -n "$backend_pid" ] && kill "$backend_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
source scripts/sample-backend.sh
start_sample_backend "$port" "$sample_root" "$work/studio-backend.log"

# The program keeps its state files in its working folder: a fresh one.
mkdir -p "$work/desk"
shots="$PWD/build/tests/windowshots"
cd "$work/desk"
# The program's own log goes to the work folder; the report to the terminal.
STUDIO_BACKEND_HOST="http://127.0.0.1:$port" QT_QPA_PLATFORM=xcb QT_LOGGING_RULES="default.debug=false" \
  xvfb-run -a -s "-screen 0 1366x768x24" "$shots" "$out"
