# Sourced by the scripts that run the program against the sample studio.
#
#   start_sample_backend PORT SAMPLE-ROOT LOG-FILE
#
# Starts build/backend/studio-backend on 127.0.0.1:PORT serving the sample
# tree, leaves its process id in backend_pid and returns once this back end
# says it listens (a port that merely answers could belong to another
# program). Shows its log and returns 1 when it does not start.
start_sample_backend() {
  local port=$1 root=$2 log=$3
  build/backend/studio-backend --port "$port" --sample-root "$root" >"$log" 2>&1 &
  backend_pid=$!
  for _ in $(seq 1 100); do
    if grep -q "^studio-backend serving" "$log" 2>/dev/null; then return 0; fi
    kill -0 "$backend_pid" 2>/dev/null || break
    sleep 0.2
  done
  echo "studio-backend did not start:" >&2
  cat "$log" >&2
  return 1
}
