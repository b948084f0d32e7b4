# What the end-to-end scripts share: a private Xvfb, the log's texts, and waiting for lines
# and windows. Sourced; the script sets `scenario` first and adds its processes to `pids`.
work=$(mktemp -d)
pids=""
xvfb=""
trap 'for p in $pids $xvfb; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$work"' EXIT

fail() {
  echo "FAIL ($scenario): $*"
  for f in "$work"/out*; do [ -e "$f" ] && { echo "--- $(basename "$f"):"; od -c "$f" | head -40; }; done
  for f in "$work"/err*; do [ -s "$f" ] && { echo "--- $(basename "$f"):"; head -40 "$f"; }; done
  exit 1
}

# A display of our own: Xvfb picks a free number and writes it once it accepts clients. It
# never resets: a server resets when its last client leaves (the program's own probe of the
# display, a finished xdotool), and hangs up on whoever connects meanwhile.
startXvfb() {
  Xvfb -displayfd 1 -screen 0 480x640x24 -nolisten tcp -noreset >"$work/display" 2>"$work/xvfb.err" &
  xvfb=$!
  for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || fail "no Xvfb: $(cat "$work/xvfb.err")"
  export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
  unset QT_QPA_PLATFORM
  # A session's own runtime directory, as a desktop gives one; without it Qt says so on stderr.
  mkdir -m 0700 "$work/runtime"
  export XDG_RUNTIME_DIR=$work/runtime
}

# A window manager on the display: openbox, once it says it runs.
startManager() {  # startManager <path to x_probe>
  command -v openbox >/dev/null || fail "no openbox"
  openbox --sm-disable >/dev/null 2>&1 &
  pids="$pids $!"
  for _ in $(seq 100); do "$1" manager && return 0; sleep 0.05; done
  fail "openbox does not run"
}

# The log's lines in Windows-1252, spelled as bytes.
INC_BLOCKED=$'Thread Incr\xe9mentation bloqu\xe9'
INC_OK=$'Incr\xe9mentation OK'
DEC_BLOCKED=$'Thread D\xe9cr\xe9mentation bloqu\xe9'
DEC_OK=$'D\xe9cr\xe9mentation OK'
DISPLAY_BLOCKED=$'Affichage bloqu\xe9'
REFRESHED='Raffraichissement OK'

linesIn() { grep -c -a -F -x "$2" "$1"; }  # whole lines of a log, bytes as written
waitForIn() {  # waitForIn <log> <text> <count> <seconds>
  for _ in $(seq $(( $4 * 20 ))); do [ "$(linesIn "$1" "$2")" -ge "$3" ] && return 0; sleep 0.05; done
  fail "expected $3 x '$2' in $(basename "$1")"
}
# Every line one of the six texts, the last one ended: nothing cut, nothing else.
wholeLinesIn() {
  [ ! -s "$1" ] || [ "$(tail -c 1 "$1" | od -An -tx1 | tr -d ' ')" = "0a" ] || fail "$(basename "$1") ends in a cut line"
  if grep -a -v -x -F -e "$INC_BLOCKED" -e "$INC_OK" -e "$DEC_BLOCKED" -e "$DEC_OK" \
       -e "$DISPLAY_BLOCKED" -e "$REFRESHED" "$1" >/dev/null; then
    fail "a line in $(basename "$1") that is none of the six texts"
  fi
}

# The ids of the visible windows captioned Quellor, waiting up to <seconds> for at least <count>.
quellorWindows() {  # quellorWindows <count> <seconds>
  for _ in $(seq $(( $2 * 20 ))); do
    local ids
    ids=$(xdotool search --onlyvisible --name '^Quellor$' 2>/dev/null)
    [ "$(printf '%s' "$ids" | grep -c .)" -ge "$1" ] && { printf '%s\n' "$ids"; return 0; }
    sleep 0.05
  done
  return 1
}

# Waits up to <seconds> for process <pid> to end; its status in `status`.
endedWithin() {  # endedWithin <pid> <seconds>
  for _ in $(seq $(( $2 * 20 ))); do
    kill -0 "$1" 2>/dev/null || { wait "$1"; status=$?; return 0; }
    sleep 0.05
  done
  fail "process $1 still running after $2 s"
}
