#!/usr/bin/env bash
# End to end: the real Quellor read through the AT-SPI bus as a screen reader reads it: the
# dialog, its buttons and its edit box; "++" pressed through the bus; the focus heard moving.
#   a11y_tree.sh <path to Quellor>
set -uo pipefail

exe=$1
scenario=accessibility
here=$(cd "$(dirname "$0")" && pwd)

# What a reader needs: a session bus, the accessibility bus with its registry, and Python's
# AT-SPI bindings (scripts/setup installs them all).
launcher=""
for l in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$l" ] && { launcher=$l; break; }
done
python=""
for p in /usr/bin/python3 python3; do
  "$p" -c 'import pyatspi' 2>/dev/null && { python=$p; break; }
done
if [ -z "$launcher" ] || [ -z "$python" ] || ! command -v dbus-run-session >/dev/null; then
  echo "SKIP: no AT-SPI here (at-spi2-core, python3-pyatspi, dbus)"
  exit 77
fi
# A session bus of the test's own, gone with it.
if [ -z "${QUELLOR_A11Y_SESSION:-}" ]; then
  QUELLOR_A11Y_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi

source "$here/common.sh"
startXvfb
"$launcher" --launch-immediately >"$work/launcher.log" 2>&1 &
pids=$!
# Qt's bridge on, whatever the desktop's setting.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1

"$exe" >"$work/out" 2>"$work/err" &
app=$!
pids="$pids $app"
wid=$(quellorWindows 1 20 | head -1) || fail "no window captioned Quellor"
waitForIn "$work/out" "$INC_BLOCKED" 1 10

name=$(basename "$exe")  # the application's name on the bus
reader() { "$python" "$here/a11y_read.py" "$1" "$name" "${@:2}" 2>>"$work/err.reader"; }
has() { grep -q -x -F -e "$2" <<<"$1"; }

tree=$(reader tree) || fail "the tree could not be read"
for expected in "application '$name'" "  dialog 'Quellor'" "    push button '++'" \
                "    push button '--'" "    text '' text '0'"; do
  has "$tree" "$expected" || fail "no line \"$expected\" in the tree:
$tree"
done

# A reader's press is a click: one increment, then the next refresh shows it.
reader press '++' || fail "no press"
waitForIn "$work/out" "$INC_OK" 1 10
waitForIn "$work/out" "$REFRESHED" 1 10
shown=""
for _ in $(seq 50); do
  tree=$(reader tree) && has "$tree" "    text '' text '1'" && { shown=yes; break; }
  sleep 0.1
done
[ -n "$shown" ] || fail "the edit box does not read 1 after the press:
$tree"

# The focus moved with the keyboard is heard where it goes.
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
heard=$(reader focus xdotool key Tab) || fail "no focus events could be heard"
has "$heard" "focus push button '--'" || fail "the focus on \"--\" is not heard:
$heard"

echo "PASS ($scenario)"
