#!/usr/bin/env bash
# The whole program against its yardstick, under an Xvfb of our own: start-up, idle CPU and
# wake-ups, resident memory, and what a blocked dialog does; then the log's write calls under
# strace. The two programs alternate run by run (ABBA), so that a noisy spell on this shared
# machine hits both alike. Prints window_probe's figures, each line prefixed with the program
# and the kind of run, for scripts/bench to take medians of:
#   quellor start mapped_ms 104.8
#   dialog_bench.sh <Quellor> <yardstick_dialog> <window_probe> <work directory>
# Environment: BENCH_START_REPETITIONS (21), BENCH_DIALOG_REPETITIONS (5),
# BENCH_IDLE_SECONDS (10).
# The X server's CPU over Quellor's idle seconds is what both programs cost it together.
set -euo pipefail

quellor=$1
yardstick=$2
probe=$3
work=$4
starts=${BENCH_START_REPETITIONS:-21}
reps=${BENCH_DIALOG_REPETITIONS:-5}
idle=${BENCH_IDLE_SECONDS:-10}
mkdir -p "$work"
: >"$work/probe.err"

# The programs on two CPUs of their own, the X server on a third: without it the scheduler
# moves them about, and each move shows in start-up times of a tenth of a second.
progCpus=() serverCpus=()
if command -v taskset >/dev/null && [ "$(nproc)" -ge 4 ]; then
  progCpus=(taskset -c 2,3) serverCpus=(taskset -c 4)
fi

xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; wait 2>/dev/null' EXIT
"${serverCpus[@]}" Xvfb -displayfd 1 -screen 0 480x640x24 -nolisten tcp >"$work/display" \
  2>"$work/xvfb.err" &
xvfb=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "dialog_bench: no Xvfb: $(cat "$work/xvfb.err")" >&2; exit 1; }
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
unset QT_QPA_PLATFORM
# Qt's warning about it, once per start, is no figure.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

# probe <name> <kind> [window_probe options] : runs one program, prefixes its figures.
probe() {
  local name=$1 kind=$2 exe
  shift 2
  case $name in quellor) exe=$quellor ;; yardstick) exe=$yardstick ;; esac
  "$probe" "$@" -- "${progCpus[@]}" "$exe" 2>>"$work/probe.err" | sed "s/^/$name $kind /"
}
# both <kind> <i> <quellor options> -- <yardstick options> : one of each, the order by run.
both() {
  local kind=$1 i=$2 q=() y=()
  shift 2
  while [ "$1" != "--" ]; do q+=("$1"); shift; done
  shift
  y=("$@")
  if (( i % 4 == 0 || i % 4 == 3 )); then
    probe quellor "$kind" "${q[@]}"; probe yardstick "$kind" "${y[@]}"
  else
    probe yardstick "$kind" "${y[@]}"; probe quellor "$kind" "${q[@]}"
  fi
}

# Once each, not counted: the page cache and fontconfig's cache warm up.
both warmup 0 --settle 0 -- --settle 0 >/dev/null
for i in $(seq "$starts"); do both start "$i" --settle 0 -- --settle 0; done
# Resident memory with the dialog open, one program at a time: Pss splits the pages of Qt's
# libraries among the processes that map them, and the other program would be one of them.
for i in $(seq "$reps"); do both memory "$i" --settle 2 -- --settle 2; done
# Idle with the dialog open, both programs at once over the same seconds: a wake-up costs far
# more when another user of the machine has just had the CPU and its caches, so the two are
# compared under the same neighbours. Then (Quellor) one "++": the dialog blocks for two seconds.
# Quellor settles a second longer, so that the press (the focus moves to its window, the other
# loses it) comes after the yardstick's idle seconds, and the yardstick stays until Quellor's
# block is over: the end of a window on the display is an event for the other one.
for i in $(seq "$reps"); do
  probe quellor idle --settle 3 --idle "$idle" --server "$xvfb" --press space \
    >"$work/idle-quellor.txt" &
  q=$!
  probe yardstick idle --settle 2 --idle "$idle" --hold 5 >"$work/idle-yardstick.txt" &
  y=$!
  wait "$q"
  wait "$y"
  cat "$work/idle-quellor.txt" "$work/idle-yardstick.txt"
done

# Each log line reaches standard output in one write(2): three presses under strace.
"$probe" --settle 0.5 --press space --press space --press "Tab space" --log "$work/log.txt" \
  -- strace -f -qq -o "$work/strace.txt" -s 4096 -xx \
     -e trace=write,writev,pwrite64,pwritev,pwritev2 "$quellor" 2>>"$work/probe.err" \
  | sed 's/^/quellor writes /'
# Calls on descriptor 1; a call that strace shows in two parts starts with "write(1, ..." too.
awk '
  $2 ~ /^(write|writev|pwrite64|pwritev|pwritev2)\(1,/ {
    calls++
    n = gsub(/\\x0a/, "&")
    if (n == 1 && $0 ~ /\\x0a"/) whole++
    lines += n
  }
  END {
    printf "quellor writes fd1_calls %d\nquellor writes fd1_newlines %d\n", calls, lines
    printf "quellor writes fd1_one_whole_line %d\n", whole
  }' "$work/strace.txt"
