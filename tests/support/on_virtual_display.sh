#!/usr/bin/env bash
# on_virtual_display.sh SCREEN COMMAND...: runs COMMAND on an X server of its
# own (Xvfb, screen SCREEN such as 1600x1000x24), then stops the server.
# The server picks a free display number itself and reports it (-displayfd),
# so any number of these may start at once without racing for a display.
set -u
screen=$1
shift
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# -noreset: the server stays up between the tests' connections.
Xvfb -displayfd 3 -screen 0 "$screen" -noreset -nolisten tcp 3>"$dir/display" 2>"$dir/server.log" &
server=$!
for _ in $(seq 200); do
  [ -s "$dir/display" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
if ! [ -s "$dir/display" ]; then
  echo "the virtual display did not start:" >&2
  cat "$dir/server.log" >&2
  kill "$server" 2>/dev/null
  exit 1
fi
DISPLAY=":$(head -n1 "$dir/display")" "$@"
rc=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $rc
