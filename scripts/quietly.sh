# Sourced by the scripts: `quietly LOG COMMAND...` runs a long, chatty step with its output
# in LOG; when it fails, the errors and the end of LOG are shown and the script exits.
quietly() {
  local log=$1
  shift
  mkdir -p "$(dirname "$log")"
  if ! "$@" >"$log" 2>&1; then
    echo "FAILED: $* (full output: $log)" >&2
    # Compiler errors first, then the end of the log.
    grep -E -m 40 '(error|Error)[: ]' "$log" >&2 || true
    echo "--- last lines of $log:" >&2
    tail -n 30 "$log" >&2
    exit 1
  fi
}
