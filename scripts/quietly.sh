# Sourced by the scripts.
#
# `logged LOG COMMAND...` runs a long, chatty step with its output in LOG and returns its
# status; on a terminal it shows how far the step has come (the build's percentage, the
# number of tests done) on one line that it clears at the end.
logged() {
  local log=$1
  shift
  mkdir -p "$(dirname "$log")"
  if [ ! -t 1 ]; then
    "$@" >"$log" 2>&1
    return
  fi
  "$@" >"$log" 2>&1 &
  local pid=$! status=0 progress
  while kill -0 "$pid" 2>/dev/null; do
    progress=$(tail -n 40 "$log" 2>/dev/null | grep -E -o '^\[ *[0-9]+%\]|^ *[0-9]+/[0-9]+ Test' | tail -n 1 |
      sed -E 's/ Test$/ tests done/; s/^ +//')
    [ -z "$progress" ] || printf '\r  %s ' "$progress"
    sleep 1
  done
  wait "$pid" || status=$?
  printf '\r\033[K'
  return "$status"
}

# `quietly LOG COMMAND...`: the same for a step that must work; when it fails, the errors and
# the end of LOG are shown and the script exits.
quietly() {
  local log=$1
  shift
  if ! logged "$log" "$@"; then
    echo "FAILED: $* (full output: $log)" >&2
    # Compiler errors first, then the end of the log.
    grep -E -m 40 '(error|Error)[: ]' "$log" >&2 || true
    echo "--- last lines of $log:" >&2
    tail -n 30 "$log" >&2
    exit 1
  fi
}
