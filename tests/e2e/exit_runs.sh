#!/usr/bin/env bash
# End to end: the program ends while workers wait, run after run. Each run leaves the increment
# worker waiting and presses "--" twice with Escape queued behind, so that the dialog ends as
# the last decrement worker writes its last line, or while a late one still waits. No run may
# crash, report a fault (the sanitizer builds write to standard error), cut a line or write
# one after the end.
#   exit_runs.sh <path to Quellor> <runs>
set -uo pipefail

exe=$1
runs=$2
scenario=exit
source "$(dirname "$0")/common.sh"
startXvfb

for run in $(seq "$runs"); do
  scenario="exit, run $run"
  "$exe" >"$work/out" 2>"$work/err" &
  app=$!
  pids=$app
  wid=$(quellorWindows 1 20 | head -1) || fail "no window"
  waitForIn "$work/out" "$INC_BLOCKED" 1 10
  xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
  # All queued while the first press blocks: they are handled one by one after it.
  xdotool key --delay 20 Tab space space Escape
  endedWithin "$app" 20
  # The result of a run that showed the dialog is the parameter of the last message taken (here
  # a key's code, below 128); 128 and above is a signal's end.
  [ "$status" -lt 128 ] || fail "ended with status $status"
  [ ! -s "$work/err" ] || fail "wrote to standard error"
  wholeLinesIn "$work/out"
  size=$(wc -c <"$work/out")
  sleep 0.2
  [ "$(wc -c <"$work/out")" -eq "$size" ] || fail "a line came after the end"
  [ "$(linesIn "$work/out" "$DISPLAY_BLOCKED")" -ge 1 ] || fail "no press reached the dialog"
done
echo "passed: $runs runs"
