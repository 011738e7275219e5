#!/usr/bin/env bash
# Runs a Windows program under wine for the tests, passing its exit code, output and errors on.
# timercalc-cli.exe itself only ever exits with 0 or 2; an exit code of 1 with nothing on standard
# error is wine failing to start it (seen now and then on a busy machine), so that run is repeated,
# twice at most, and noted in $TIMERCALC_WINE_LOG.
set -uo pipefail
err=$(mktemp)
trap 'rm -f "$err"' EXIT
for attempt in 1 2 3; do
  wine "$@" 2>"$err"
  code=$?
  if [ "$code" -ne 1 ] || [ -s "$err" ] || [ "$attempt" -eq 3 ]; then
    cat "$err" >&2
    exit "$code"
  fi
  echo "wine-run: exit code 1 with no message, run again: $*" >>"${TIMERCALC_WINE_LOG:-/dev/null}"
done
