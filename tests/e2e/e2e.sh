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

# The prompt "Tapez un nombre entier.": "abc" in the edit box, then OK by Return or by the
# caption's OK button. It is all given while "++" holds the user interface thread (2 s): the
# dialog's refresh, which puts the counter back into the edit box every second, then comes
# once as the block ends, before the input, and cannot undo "abc" between the typing and the OK.
openPrompt() {  # openPrompt <Return|caption> <the prompt's caption, a pattern>
  key space                                   # "++" has the focus at start
  waitFor "$DISPLAY_BLOCKED" 1 10
  key Tab Tab                                 # the edit box, all of it selected
  typeText abc
  if [ "$1" = caption ]; then clickAt 219 13; else key Return; fi
  prompt=""
  for _ in $(seq 200); do                     # within 10 s, however loaded the machine
    prompt=$(xdotool search --onlyvisible --name "$2" 2>/dev/null | grep -v "^$wid$" | head -1)
    [ -n "$prompt" ] && return 0
    sleep 0.05
  done
  fail "no prompt"
}
clickAt() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }  # in the dialog's window
prompts() { xdotool search --onlyvisible --name '^Quellor$' 2>/dev/null | grep -v "^$wid$"; }

# Which window is in front with the keyboard: without a manager the stacking among the
# screen's windows and the input focus; with one, the window it made active and the focus.
inFront() {  # inFront <window> [<a window it must stand over>]
  [ "$("$probe" focus)" = "$1" ] || return 1
  if [ "$manager" = 1 ]; then [ "$("$probe" active)" = "$1" ]; else [ -z "${2:-}" ] || "$probe" above "$1" "$2"; fi
}
cameToFront() {  # cameToFront <window> [<other window>]: within 3 s
  for _ in $(seq 60); do inFront "$@" && return 0; sleep 0.05; done
  return 1
}
# The dialog over its prompt, with the keyboard, as a person who turns to it leaves it.
dialogToFront() {
  if [ "$manager" = 1 ]; then
    xdotool windowactivate --sync "$wid" 2>/dev/null
  else
    xdotool windowraise "$wid"
  fi
  xdotool windowfocus --sync "$wid" 2>/dev/null
  [ "$("$probe" focus)" = "$wid" ] || fail "the dialog did not get the keyboard"
  [ "$manager" = 1 ] || "$probe" above "$wid" "$prompt" || fail "the dialog is not over the prompt"
}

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
    openPrompt Return '^Quellor$'
    xdotool windowfocus --sync "$prompt" 2>/dev/null
    key Return                                  # closes it; the edit box has the focus again
    sleep 0.5
    xdotool windowfocus --sync "$wid" 2>/dev/null
    typeText 12                                 # replaces "abc", all of it selected
    key Return
    ended
    # The run's result is the parameter of the last message taken: Return's key.
    [ "$status" -eq 13 ] || fail "ended with $status, not 13"
    ;;
  renamed)
    openPrompt Return '^Mon\.Programme$'       # the prompt, captioned with the file's name
    xdotool windowfocus --sync "$prompt" 2>/dev/null
    key Return
    sleep 0.5
    xdotool windowfocus --sync "$wid" 2>/dev/null
    key Escape
    ended
    ;;
  edit)
    # Editing in the middle of the text: "ab12", then Home and two Deletes leave "12", which OK
    # stores and closes on. Were the caret not moved, or Delete not heard, the text would be no
    # integer and the prompt would come. All given during the block, as openPrompt explains.
    key space
    waitFor "$DISPLAY_BLOCKED" 1 10
    key Tab Tab
    typeText ab12
    key Home Delete Delete Return
    ended
    [ "$status" -eq 13 ] || fail "ended with $status, not 13 (Return's key)"
    [ "$(lines "$DISPLAY_BLOCKED")" -eq 1 ] || fail "one press, one block"
    ;;
  pressed)
    # "++" looks pressed while the mouse holds it (a dark face), and its click comes on the
    # release; "--" held and then left gives no click.
    plus=(37 66 62 32)  # where "++" lies in the dialog's window: x y width height
    before=$("$probe" dark "$wid" "${plus[@]}")
    xdotool mousemove --window "$wid" 67 81 mousedown 1
    held=0
    for _ in $(seq 60); do
      held=$("$probe" dark "$wid" "${plus[@]}")
      [ "$held" -gt $((before + 600)) ] && break
      sleep 0.05
    done
    [ "$held" -gt $((before + 600)) ] || fail "\"++\" held does not look pressed ($before dark pixels, then $held)"
    [ "$(lines "$DISPLAY_BLOCKED")" -eq 0 ] || fail "a click before the release"
    xdotool mouseup 1
    waitFor "$DISPLAY_BLOCKED" 1 10
    waitFor "$REFRESHED" 1 10
    xdotool mousemove --window "$wid" 160 80 mousedown 1
    sleep 0.3
    xdotool mousemove --window "$wid" 160 200 mouseup 1
    sleep 1
    [ "$(lines "$DEC_BLOCKED")" -eq 0 ] || fail "\"--\" released off it still clicked"
    key Escape
    ended
    ;;
  close|close.manager)
    # One request, as the window manager's close button sends it: the dialog's Cancel ends it.
    "$closeWindow" "$wid" || fail "cannot ask the window to close"
    ended
    [ "$status" -eq 0 ] || fail "ended with $status, not 0 (the run's result is WM_CLOSE's parameter)"
    ;;
  modal.*)
    # The prompt, opened by Return or by the caption's OK button, keeps its dialog from input.
    case $scenario in modal.caption*) openPrompt caption '^Quellor$' ;; *) openPrompt Return '^Quellor$' ;; esac
    cameToFront "$prompt" "$wid" || fail "the prompt is not in front with the keyboard"
    waitFor "$INC_BLOCKED" 2 10                 # the worker waits again: nothing more to log
    sleep 0.3
    logged=$(wc -l <"$work/out")
    # Everything a person may give the dialog behind it: the dialog takes none of it, and the
    # prompt comes back to the front with the keyboard. Return, Escape and Space would answer
    # the prompt if they went on to it.
    for action in caption-ok close click-minus click-blank key-x key-Return key-Escape key-space; do
      dialogToFront
      case $action in
        caption-ok) clickAt 219 13 ;;
        close) "$closeWindow" "$wid" || fail "cannot ask the window to close" ;;
        click-minus) clickAt 150 80 ;;
        click-blank) clickAt 40 300 ;;
        key-*) key "${action#key-}" ;;
      esac
      cameToFront "$prompt" "$wid" || fail "$action on the dialog did not bring the prompt to the front"
    done
    sleep 0.5
    kill -0 "$app" 2>/dev/null || fail "the program ended behind its prompt"
    [ "$(prompts | grep -c .)" -eq 1 ] || fail "not one prompt"
    [ "$(wc -l <"$work/out")" -eq "$logged" ] || fail "the dialog acted behind its prompt"
    key Return                                  # the prompt has the keyboard: its OK
    for _ in $(seq 100); do [ -z "$(prompts)" ] && break; sleep 0.05; done
    [ -z "$(prompts)" ] || fail "the prompt stays"
    cameToFront "$wid" || fail "the dialog did not get the keyboard back"
    # Nothing given meanwhile comes now: no second prompt from the caption's OK, no end from
    # the close.
    sleep 1.5
    kill -0 "$app" 2>/dev/null || fail "the program ended after its prompt"
    [ -z "$(prompts)" ] || fail "a prompt again"
    [ "$(wc -l <"$work/out")" -eq "$logged" ] || fail "the dialog acted after its prompt"
    # The dialog as before: the edit box has the keyboard, and OK and the close work.
    case $scenario in
      modal.return*)
        typeText 12
        clickAt 219 13
        ended
        [ "$status" -eq 1 ] || fail "ended with $status, not 1 (IDOK, by the caption's OK)"
        ;;
      *)
        "$closeWindow" "$wid" || fail "cannot ask the window to close"
        ended
        [ "$status" -eq 0 ] || fail "ended with $status, not 0 (by the close)"
        ;;
    esac
    ;;
  *) fail "unknown scenario" ;;
esac
# Nothing after the end but what the workers had written; bytes exactly as the texts.
wholeLinesIn "$work/out"
echo "passed: $scenario"
