#!/usr/bin/env bash
# Installs what is missing, builds the program and the stand-in back end (not
# the tests and benches: scripts/run-tests.sh builds those), creates the
# sample studio's folder tree, starts the stand-in back end on 127.0.0.1 and
# the program signed against it.
# Without a display the program runs under Xvfb and a screenshot of its login
# window is left in sample/login-window.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh studiodesk studio-backend

port=${STUDIO_BACKEND_PORT:-8765}
sample_root="$PWD/sample"
desk_dir="$sample_root/desk"

# The sample photos are generated; files already there are kept.
build/backend/studio-backend --make-sample "$sample_root"
mkdir -p "$desk_dir"

backend_pid=""
desk_pid=""
cleanup() {
  [ -n "$desk_pid" ] && kill "$desk_pid" 2>/dev/null || true
  [ -n "$backend_pid" ] && kill "$backend_pid" 2>/dev/null || true
}
trap cleanup EXIT
source scripts/sample-backend.sh
start_sample_backend "$port" "$sample_root" "$sample_root/studio-backend.log"
echo "studio-backend listens on http://127.0.0.1:$port (log: sample/studio-backend.log)"

# The login dialog fills in the remembered user of "user_zvk.dat" in its
# working folder: a QDataStream (version 10) string, here the sample user "demo".
if [ ! -s "$desk_dir/user_zvk.dat" ]; then
  printf '\x00\x00\x00\x08\x00d\x00e\x00m\x00o' >"$desk_dir/user_zvk.dat"
fi

export STUDIO_BACKEND_HOST="http://127.0.0.1:$port"
desk="$PWD/build/src/studiodesk"
echo "Sign in as demo with the password demo1234."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  shot="$sample_root/login-window.png"
  echo "No display: running studiodesk under Xvfb; a screenshot of its login window goes to sample/login-window.png."
  rm -f "$shot"
  # Inside the virtual display: start the program, wait for the login window
  # ("登录"), photograph the screen, then end the program. xwininfo prints
  # the Chinese title only in a UTF-8 locale (a fresh system has none set).
  xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    cd "$1"
    "$2" &
    pid=$!
    login_shown() { LC_ALL=C.UTF-8 xwininfo -root -tree 2>/dev/null | grep -q "\"登录\""; }
    for _ in $(seq 1 100); do
      if login_shown; then break; fi
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.2
    done
    sleep 1
    found=0
    login_shown && found=1
    import -window root "$3"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    [ "$found" = 1 ]
  ' run-sample "$desk_dir" "$desk" "$shot" || window_missing=1
  if [ ! -s "$shot" ]; then
    echo "No screenshot was taken." >&2
    exit 1
  fi
  if [ -n "${window_missing:-}" ]; then
    echo "warning: no login window appeared; sample/login-window.png shows the screen as it was." >&2
    exit 1
  fi
  echo "Screenshot of the login window: sample/login-window.png"
  exit 0
fi

cd "$desk_dir"
"$desk" &
desk_pid=$!
wait "$desk_pid"
