#!/usr/bin/env bash
# End to end: the real Quellor under Xvfb, driven through the keyboard with xdotool as a person
# would, its standard output read byte for byte.
#   e2e.sh <path to Quellor> <scenario>[.manager] <path to close_window> <path to x_probe>
# A scenario named with ".manager" runs with a window manager (openbox) on the display.
set -uo pipefail

exe=$1
scenario=$2
closeWindow=$3
probe=$4
source "$(dirname "$0")/common.sh"
startXvfb
manager=0
case $scenario in *.manager) manager=1; startManager "$probe" ;; esac
if [ "$scenario" = renamed ]; then
  # The application's name is the file's, without folder and extension.
  cp "$exe" "$work/Mon.Programme.bin"
  exe=$work/Mon.Programme.bin
fi

"$exe" >"$work/out" 2>"$work/err" &
app=$!
pids=$app

window() { xdotool search --sync --onlyvisible --name '^Quellor$' 2>/dev/null | head -1; }
wid=$(timeout 20 bash -c "$(declare -f window); window")
[ -n "$wid" ] || fail "no window captioned Quellor"
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"

# Real input through the X server (XTEST) to the window with the focus, as a keyboard gives it.
key() { xdotool key --delay 30 "$@"; }
typeText() { xdotool type --delay 30 "$1"; }
lines() { linesIn "$work/out" "$1"; }
waitFor() { waitForIn "$work/out" "$@"; }  # waitFor <text> <count> <seconds>
ended() { endedWithin "$app" 5; }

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
    prompt=""
    for _ in $(seq 200); do                     # within 10 s, however loaded the machine
      prompt=$(xdotool search --onlyvisible --name '^Quellor$' 2>/dev/null | grep -v "^$wid$" | head -1)
      [ -n "$prompt" ] && break
      sleep 0.05
    done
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
  renamed)
    key Tab Tab
    typeText abc
    key Return                                  # the prompt, captioned with the file's name
    prompt=$(timeout 10 xdotool search --sync --onlyvisible --name '^Mon\.Programme$' 2>/dev/null | head -1)
    [ -n "$prompt" ] || fail "no prompt captioned Mon.Programme"
    xdotool windowfocus --sync "$prompt" 2>/dev/null
    key Return
    sleep 0.5
    xdotool windowfocus --sync "$wid" 2>/dev/null
    key Escape
    ended
    ;;
  close|close.manager)
    # One request, as the window manager's close button sends it: the dialog's Cancel ends it.
    "$closeWindow" "$wid" || fail "cannot ask the window to close"
    ended
    [ "$status" -eq 0 ] || fail "ended with $status, not 0 (the run's result is WM_CLOSE's parameter)"
    ;;
  *) fail "unknown scenario" ;;
esac
# Nothing after the end but what the workers had written; bytes exactly as the texts.
wholeLinesIn "$work/out"
echo "passed: $scenario"
