#!/usr/bin/env bash
# End to end: the real Quellor under Xvfb, driven through the keyboard with xdotool as a person
# would, its standard output read byte for byte.
#   e2e.sh <path to Quellor> <scenario> <path to close_window>
set -uo pipefail

exe=$1
scenario=$2
closeWindow=${3:-}
work=$(mktemp -d)
app=""
xvfb=""
trap 'for p in $app $xvfb; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$work"' EXIT

fail() { echo "FAIL ($scenario): $*"; echo "--- log:"; od -c "$work/out" | head -40; exit 1; }

# A display of our own: Xvfb picks a free number and writes it once it accepts clients.
Xvfb -displayfd 1 -screen 0 480x640x24 -nolisten tcp >"$work/display" 2>"$work/xvfb.err" &
xvfb=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "no Xvfb: $(cat "$work/xvfb.err")"
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
unset QT_QPA_PLATFORM

"$exe" >"$work/out" 2>"$work/err" &
app=$!

window() { xdotool search --sync --onlyvisible --name '^Quellor$' 2>/dev/null | head -1; }
wid=$(timeout 20 bash -c "$(declare -f window); window")
[ -n "$wid" ] || fail "no window captioned Quellor"
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"

# Real input through the X server (XTEST) to the window with the focus, as a keyboard gives it.
key() { xdotool key --delay 30 "$@"; }
typeText() { xdotool type --delay 30 "$1"; }
lines() { grep -c -a -F -x "$1" "$work/out"; }  # whole lines, bytes as written
# The log's lines in Windows-1252, spelled as bytes.
INC_BLOCKED=$'Thread Incr\xe9mentation bloqu\xe9'
INC_OK=$'Incr\xe9mentation OK'
DEC_BLOCKED=$'Thread D\xe9cr\xe9mentation bloqu\xe9'
DEC_OK=$'D\xe9cr\xe9mentation OK'
DISPLAY_BLOCKED=$'Affichage bloqu\xe9'
REFRESHED='Raffraichissement OK'
waitFor() {  # waitFor <text> <count> <seconds>
  for _ in $(seq $(( $3 * 20 ))); do [ "$(lines "$1")" -ge "$2" ] && return 0; sleep 0.05; done
  fail "expected $2 x '$1'"
}
ended() {  # the process ends within a few seconds
  for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || { wait "$app"; status=$?; return 0; }; sleep 0.05; done
  fail "still running"
}

waitFor "$INC_BLOCKED" 1 10
sleep 0.3
[ "$(wc -l <"$work/out")" -eq 1 ] || fail "more than one line at start"

case $scenario in
  plus)
    key space                                   # "++" has the focus at start
    waitFor "$INC_OK" 1 10
    waitFor "$REFRESHED" 1 10
    waitFor "$INC_BLOCKED" 2 10
    [ "$(lines "$DISPLAY_BLOCKED")" -eq 1 ] || fail "one press, one block"
    key Escape
    ended
    [ "$status" -ne 255 ] || fail "exit status"
    ;;
  minus)
    key Tab space                               # "--"
    waitFor "$DEC_BLOCKED" 1 10
    waitFor "$REFRESHED" 1 10
    key Escape
    ended
    ;;
  ok)
    key Tab Tab                                 # the edit box, all of it selected
    typeText abc
    key Return                                  # OK: "abc" is no integer, the prompt comes
    sleep 1
    prompt=$(xdotool search --onlyvisible --name '^Quellor$' | grep -v "^$wid$" | head -1)
    [ -n "$prompt" ] || fail "no prompt"
    xdotool windowfocus --sync "$prompt" 2>/dev/null
    key Return                                  # closes it; the edit box has the focus again
    sleep 0.5
    xdotool windowfocus --sync "$wid" 2>/dev/null
    typeText 12                                 # replaces "abc", all of it selected
    key Return
    ended
    [ "$status" -ne 255 ] || fail "exit status"
    ;;
  close)
    # Under load a first request has been seen to go unanswered (the dialog kept running), so
    # it is asked again, at most five times, a second apart.
    for _ in 1 2 3 4 5; do
      "$closeWindow" "$wid" || fail "cannot ask the window to close"
      sleep 1
      kill -0 "$app" 2>/dev/null || break
    done
    ended
    ;;
  *) fail "unknown scenario" ;;
esac
# Nothing after the end but what the workers had written; bytes exactly as the texts.
if grep -a -v -x -F -e "$INC_BLOCKED" -e "$INC_OK" -e "$DEC_BLOCKED" -e "$DEC_OK" \
     -e "$DISPLAY_BLOCKED" -e "$REFRESHED" "$work/out" >/dev/null; then
  fail "a line that is none of the six texts"
fi
echo "passed: $scenario"
