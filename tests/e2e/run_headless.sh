#!/usr/bin/env bash
# End to end: scripts/run on a machine without a display. The program must come up on a private
# display, seen through a VNC server that only the loopback reaches, behind a password that no
# command line shows; the dialog's end or a signal must stop all of it and remove its files. With
# a display, the script must simply become the program.
#   run_headless.sh <path to scripts/run> <path to Quellor>
set -uo pipefail

run=$1
exe=$2
scenario=setup
source "$(dirname "$0")/common.sh"
unset DISPLAY WAYLAND_DISPLAY XAUTHORITY

# The program through a wrapper that notes its exit status: the one the script must end with.
cat >"$work/quellor" <<EOF
#!/bin/sh
"$exe" "\$@"
status=\$?
echo \$status >"$work/status"
exit \$status
EOF
chmod +x "$work/quellor"

# A background job of a script starts with SIGINT ignored, and a shell cannot trap a signal it
# started with ignored: the script gets its signals back at their defaults.
startRun() {  # startRun <program> [VAR=value...]
  rm -f "$work/status"
  env --default-signal=INT,TERM,HUP QUELLOR_BIN="$1" "${@:2}" "$run" >"$work/out" 2>"$work/err" &
  script=$!
  pids=$script  # on a failure common.sh ends it, and it ends what it started
}

descendants() { local c; for c in $(ps -o pid= --ppid "$1"); do echo "$c"; descendants "$c"; done; }
named() { for p in $started; do [ "$(ps -o comm= -p "$p")" = "$1" ] && echo "$p"; done; }
inPrivate() { DISPLAY=$privateDisplay XAUTHORITY=$xauthority "$@"; }

# Waits for the connection details and the dialog; sets port, password, privateDisplay,
# xauthority, passwordFile, dir and started (every process under the script).
upHeadless() {
  for _ in $(seq 1200); do
    grep -q 'stops it all' "$work/err" && break
    kill -0 "$script" 2>/dev/null || fail "scripts/run ended before saying how to connect"
    sleep 0.05
  done
  grep -q 'stops it all' "$work/err" || fail "scripts/run never said how to connect"
  port=$(sed -n 's/^  VNC port: *\([0-9]\+\) .*/\1/p' "$work/err")
  password=$(sed -n 's/^  password: *\([^ ]\+\) .*/\1/p' "$work/err")
  passwordFile=$(sed -n 's/^  password: .* obscured in \(.*\))$/\1/p' "$work/err")
  privateDisplay=$(sed -n 's/^  display: *DISPLAY=\(:[0-9]\+\) .*/\1/p' "$work/err")
  xauthority=$(sed -n 's/^  display: .* XAUTHORITY=\(.*\)$/\1/p' "$work/err")
  [ -n "$port" ] && [ -n "$password" ] && [ -n "$passwordFile" ] && [ -n "$privateDisplay" ] \
    && [ -n "$xauthority" ] || fail "connection details incomplete"
  dir=$(dirname "$passwordFile")
  grep -q -F "ssh -L 5900:localhost:$port $(id -un)@$(uname -n)" "$work/err" || fail "no tunnel line"
  inPrivate quellorWindows 1 60 >/dev/null || fail "no window on $privateDisplay"
  waitForIn "$work/out" "$INC_BLOCKED" 1 30  # the log on standard output
  started=$(descendants "$script")
  vnc=$(named x11vnc)
  [ -n "$vnc" ] && [ -n "$(named Xvfb)" ] || fail "no Xvfb or x11vnc under the script: $started"
}

# Nothing the script started is left: no process, no files, no display's socket. And each
# ended in order: nothing on standard error after the connection details (a program that lost
# its display, a sanitizer's report).
nothingLeft() {
  [ -z "$(sed '1,/stops it all/d' "$work/err")" ] || fail "standard error after the start"
  # One that has ended counts as gone though init may not have taken its status yet.
  for p in $started; do
    [ "$(ps -o stat= -p "$p" | cut -c1)" = Z ] || [ ! -e "/proc/$p" ] || fail "process $p ($(ps -o args= -p "$p")) left running"
  done
  # Whatever the program started, even if it left the script's tree, has the display's cookie.
  for f in /proc/[0-9]*/environ; do
    while IFS= read -r -d '' var; do
      [ "$var" = "XAUTHORITY=$xauthority" ] && fail "${f%/environ} ($(ps -o args= -p "$(basename "${f%/environ}")")) left running"
    done 2>/dev/null <"$f"
  done
  [ ! -e "$dir" ] || fail "$dir left behind"
  # Another X server may have taken the number since; a socket nobody listens on is ours, left.
  local socket=/tmp/.X11-unix/X${privateDisplay#:}
  [ ! -e "$socket" ] || ss -xlH | awk '{print $5}' | grep -q -x -F "$socket" || fail "$socket left behind"
}

# The server's side of an RFB handshake: its version, then the security types it offers.
rfbHandshake() {
  exec 3<>"/dev/tcp/127.0.0.1/$port" || fail "no connection to port $port"
  local banner count type types=""
  IFS= read -r -N 12 -t 10 banner <&3
  [ "${banner:0:4}" = "RFB " ] || { exec 3<&-; fail "no RFB banner: '$banner'"; }
  printf 'RFB 003.008\n' >&3
  IFS= read -r -N 1 -t 10 count <&3
  count=$(printf '%d' "'$count")
  for _ in $(seq "$count"); do IFS= read -r -N 1 -t 10 type <&3; types+=" $(printf '%d' "'$type")"; done
  exec 3<&-
  # 2 is VNC authentication, 1 none at all.
  [[ " $types " == *" 2 "* && " $types " != *" 1 "* ]] || fail "security types offered:$types"
}

# --- The dialog's end ends it all, with the program's status.
scenario=escape
startRun "$work/quellor"
upHeadless

listening=$(ss -ltnpH | grep -F "pid=$vnc," | awk '{print $4}')
[ -n "$listening" ] || fail "x11vnc listens on nothing"
for address in $listening; do
  [[ $address == "127.0.0.1:$port" || $address == "[::1]:$port" ]] || fail "x11vnc listens on $address"
done
for p in $started; do
  [ "$p" = "$vnc" ] || ! ss -ltnpH | grep -q -F "pid=$p," || fail "process $p listens on TCP"
done

[ "$(stat -c %a "$passwordFile")" = 600 ] || fail "password file mode $(stat -c %a "$passwordFile")"
[ "$(stat -c %a "$dir")" = 700 ] || fail "directory mode $(stat -c %a "$dir")"
[ "$(stat -c %a "$xauthority")" = 600 ] || fail "cookie file mode $(stat -c %a "$xauthority")"
# Read with builtins only, so that no command of this test has the password on its own line.
for f in /proc/[0-9]*/cmdline; do
  while IFS= read -r -d '' arg; do
    [[ $arg == *"$password"* ]] && fail "the password on the command line of ${f%/cmdline}"
  done 2>/dev/null <"$f"
done
# x11vnc blanks a password given on its command line once it has read it; too late for ps.
tr '\0' ' ' <"/proc/$vnc/cmdline" | grep -q -F -- "-rfbauth $passwordFile " \
  || fail "x11vnc does not take its password from the file"
for p in $started; do
  while IFS= read -r -d '' var; do
    [[ $var == *"$password"* ]] && fail "the password in the environment of $p"
  done <"/proc/$p/environ"
done

rfbHandshake
inPrivate xdotool getdisplaygeometry >/dev/null 2>&1 || fail "the cookie does not open $privateDisplay"
DISPLAY=$privateDisplay XAUTHORITY=/dev/null xdotool getdisplaygeometry >/dev/null 2>&1 \
  && fail "$privateDisplay opens without the cookie"

wid=$(inPrivate quellorWindows 1 10 | head -1)
inPrivate xdotool windowfocus --sync "$wid" 2>/dev/null || inPrivate xdotool windowfocus "$wid"
inPrivate xdotool key Escape
endedWithin "$script" 30
[ -s "$work/status" ] || fail "the program did not end on its own"
[ "$status" = "$(cat "$work/status")" ] || fail "ended with $status, the program with $(cat "$work/status")"
[ "$status" -lt 128 ] || fail "the program ended by a signal: $status"
nothingLeft

# --- A signal to the script ends it all, and the script by that signal: the wrapper's child
# too. A display that is named but does not answer counts as none.
deadDisplay=99
while [ -e "/tmp/.X11-unix/X$deadDisplay" ]; do deadDisplay=$((deadDisplay + 1)); done
for signal in INT TERM HUP; do
  scenario=$signal
  case $signal in
    INT) startRun "$work/quellor" ;;
    TERM) startRun "$exe" DISPLAY=":$deadDisplay" ;;
    HUP) startRun "$exe" ;;
  esac
  upHeadless
  kill -"$signal" "$script"
  endedWithin "$script" 30
  [ "$status" -eq $((128 + $(kill -l "$signal"))) ] || fail "ended with $status"
  nothingLeft
done

# --- With a display, the script becomes the program, nothing around it.
scenario=display
startXvfb
startRun "$work/quellor"
wid=$(quellorWindows 1 60 | head -1) || fail "no window on the display"
tr '\0' ' ' <"/proc/$script/cmdline" | grep -q -F "$work/quellor" || fail "the script is not the program"
! descendants "$script" | xargs -r ps -o comm= -p | grep -q -x -e Xvfb -e x11vnc || fail "a VNC set-up with a display"
! grep -q VNC "$work/err" || fail "spoke of VNC with a display"
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
xdotool key Escape
endedWithin "$script" 30
[ "$status" = "$(cat "$work/status" 2>/dev/null)" ] || fail "ended with $status"

echo "passed"
