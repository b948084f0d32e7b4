#!/usr/bin/env bash
# End to end: one copy at a time. A second start of the same executable finds the first's
# window, brings it to the front and ends with 255; otherwise it runs as a copy of its own.
#   single_copy.sh <path to Quellor> <scenario> <path to x_probe>
set -uo pipefail

exe=$1
scenario=$2
probe=$3
source "$(dirname "$0")/common.sh"
startXvfb

now() { date +%s%N; }
ms() { echo $(( ($2 - $1) / 1000000 )); }

# The first copy, its window and its first line.
startFirst() {  # startFirst [arguments...]
  "$firstExe" "$@" >"$work/out1" 2>"$work/err1" &
  first=$!
  pids="$pids $first"
  firstWindow=$(quellorWindows 1 20 | head -1) || fail "the first copy shows no window"
  waitForIn "$work/out1" "$INC_BLOCKED" 1 10
}

# A second start that must find the first: it ends with 255 within about a second, having
# written nothing, and the first copy's window is in front with the keyboard.
secondFindsFirst() {  # secondFindsFirst [arguments...]
  sleep 1  # the first copy has settled: it raises its own window once, as it shows it
  "$probe" cover >"$work/cover" &
  pids="$pids $!"
  for _ in $(seq 100); do [ -s "$work/cover" ] && break; sleep 0.05; done
  cover=$(cat "$work/cover")
  "$probe" above "$cover" "$firstWindow" || fail "the cover is not over the first window"

  local start end
  start=$(now)
  "$exe" "$@" >"$work/out2" 2>"$work/err2"
  status=$?
  end=$(now)
  [ "$status" -eq 255 ] || fail "second start ended with $status, not 255"
  [ "$(ms "$start" "$end")" -le 3000 ] || fail "second start took $(ms "$start" "$end") ms"
  [ ! -s "$work/out2" ] || fail "second start wrote to standard output"
  [ ! -s "$work/err2" ] || fail "second start wrote to standard error"
  "$probe" above "$firstWindow" "$cover" || fail "the first copy's window was not brought to the front"
  [ "$("$probe" focus)" = "$firstWindow" ] || fail "the first copy's window has not the keyboard"
  [ "$(quellorWindows 1 1 | grep -c .)" -eq 1 ] || fail "the second start showed a window"
  sleep 0.3
  [ "$(wc -l <"$work/out1")" -eq 1 ] || fail "the first copy wrote more than its first line"
  kill -0 "$first" 2>/dev/null || fail "the first copy has ended"
}

# With a window manager, the second start asks it to activate the first copy's window.
secondFindsFirstThroughManager() {
  sleep 1
  "$probe" cover managed >"$work/cover" &
  pids="$pids $!"
  for _ in $(seq 100); do [ -s "$work/cover" ] && break; sleep 0.05; done
  cover=$(cat "$work/cover")
  [ "$("$probe" active)" = "$cover" ] || fail "the manager did not activate the cover"
  "$exe" >"$work/out2" 2>"$work/err2"
  status=$?
  [ "$status" -eq 255 ] || fail "second start ended with $status, not 255"
  [ ! -s "$work/out2" ] || fail "second start wrote to standard output"
  for _ in $(seq 40); do [ "$("$probe" active)" = "$firstWindow" ] && break; sleep 0.05; done
  [ "$("$probe" active)" = "$firstWindow" ] || fail "the manager did not activate the first copy's window"
  [ "$("$probe" focus)" = "$firstWindow" ] || fail "the first copy's window has not the keyboard"
}

# The first copy still answers: Escape ends it.
endFirst() {
  xdotool windowfocus --sync "$firstWindow" 2>/dev/null
  xdotool key Escape
  endedWithin "$first" 5
  wholeLinesIn "$work/out1"
}

firstExe=$exe
case $scenario in
  front)
    startFirst
    secondFindsFirst
    endFirst
    ;;
  manager)
    startManager "$probe"
    startFirst
    secondFindsFirstThroughManager
    endFirst
    ;;
  args)
    # Qt's own options and anything else on either command line change nothing.
    startFirst -platform offscreen -display :999 --help -style fusion
    secondFindsFirst -platform offscreen -qwindowgeometry 10x10 --version extra
    endFirst
    ;;
  early)
    # A first copy whose window is nowhere on this screen, as before it has shown it: the
    # second start searches for about 10 s, then runs with a dialog of its own.
    QT_QPA_PLATFORM=offscreen "$exe" >"$work/out1" 2>"$work/err1" &
    first=$!
    pids="$pids $first"
    waitForIn "$work/out1" "$INC_BLOCKED" 1 10
    start=$(now)
    "$exe" >"$work/out2" 2>"$work/err2" &
    second=$!
    pids="$pids $second"
    secondWindow=$(quellorWindows 1 30 | head -1) || fail "the second copy shows no window"
    waitForIn "$work/out2" "$INC_BLOCKED" 1 10
    shown=$(ms "$start" "$(now)")
    [ "$shown" -ge 9000 ] || fail "the second copy ran after $shown ms, before its 40 searches"
    [ "$shown" -le 20000 ] || fail "the second copy ran only after $shown ms"
    xdotool windowfocus --sync "$secondWindow" 2>/dev/null
    xdotool key Escape
    endedWithin "$second" 5
    [ "$status" -ne 255 ] || fail "the second copy ended with 255"
    wholeLinesIn "$work/out2"
    kill -0 "$first" 2>/dev/null || fail "the first copy has ended"
    ;;
  paths)
    # The same program at two paths: two programs, each with its own dialog at once.
    mkdir -p "$work/a" "$work/b"
    cp "$exe" "$work/a/Quellor"
    cp "$exe" "$work/b/Quellor"
    firstExe=$work/a/Quellor
    startFirst
    start=$(now)
    "$work/b/Quellor" >"$work/out2" 2>"$work/err2" &
    second=$!
    pids="$pids $second"
    quellorWindows 2 8 >/dev/null || fail "the copy at another path shows no window of its own"
    waitForIn "$work/out2" "$INC_BLOCKED" 1 10
    [ "$(ms "$start" "$(now)")" -le 8000 ] || fail "the copy at another path waited for the first"
    kill -0 "$first" 2>/dev/null || fail "the first copy has ended"
    ;;
  *) fail "unknown scenario" ;;
esac
echo "passed: $scenario"
