#!/bin/sh
# wine, started again when wine itself could not start: now and then the address that Windows'
# shared user data needs is already taken as wine starts ("failed to map the shared user data"),
# and wine exits 1 before the program has run at all. windows-tests.sh puts this first on the
# PATH as "wine", so that every run under it, the command-line tables' included, goes through it.
err=$(mktemp) || exit 1
child= stopped=
trap 'stopped=1; [ -n "$child" ] && kill "$child" 2>/dev/null' TERM INT
# The input kept as 3: an asynchronous command's own would be /dev/null.
exec 3<&0
for try in 1 2 3 4 5; do
  WINEDEBUG="${WINEDEBUG:+$WINEDEBUG,}err+virtual" /usr/bin/wine "$@" <&3 3<&- 2>"$err" &
  child=$!
  wait "$child"
  rc=$?
  if [ -n "$stopped" ]; then  # told to stop, and passed it on: the program's own end
    wait "$child"
    rc=$?
    break
  fi
  [ "$rc" = 1 ] && grep -q "failed to map the shared user data" "$err" || break
  # not on the program's own error output, which the tests read
  [ -n "${WINE_RETRY_LOG:-}" ] && echo "wine could not start: wine $*" >>"$WINE_RETRY_LOG"
done
grep -v '^err:virtual:' "$err" >&2
rm -f "$err"
exit "$rc"
