#!/usr/bin/env bash
# The whole program against its yardstick, under X servers (Xvfb) of our own: start-up, idle
# CPU and wake-ups, resident memory, and what a blocked dialog does; the idle figures again with
# the keyboard focus in the edit box, and the instructions of idle seconds under callgrind; then
# the log's write calls under strace. Start-up and memory runs alternate the two programs run by
# run (ABBA); idle runs measure both over the same seconds; so a noisy spell on this shared
# machine hits both alike. Prints window_probe's figures, each line prefixed with the program and
# the kind of run, for scripts/bench to take medians of:
#   quellor start mapped_ms 104.8
#   dialog_bench.sh <Quellor> <yardstick_dialog> <window_probe> <work directory>
# Environment: BENCH_START_REPETITIONS (21), BENCH_DIALOG_REPETITIONS (5),
# BENCH_IDLE_SECONDS (10), BENCH_CALLGRIND_REPETITIONS (3), BENCH_CALLGRIND_SECONDS (10).
# The X server's CPU over Quellor's idle seconds is what both programs cost it together, with
# the focus in the edit box what each costs its own.
set -euo pipefail

quellor=$1
yardstick=$2
probe=$3
work=$4
starts=${BENCH_START_REPETITIONS:-21}
reps=${BENCH_DIALOG_REPETITIONS:-5}
idle=${BENCH_IDLE_SECONDS:-10}
countedReps=${BENCH_CALLGRIND_REPETITIONS:-3}
counted=${BENCH_CALLGRIND_SECONDS:-10}
mkdir -p "$work"
: >"$work/probe.err"
: >"$work/callgrind.err"

# The programs on two CPUs of their own, the X server on a third: without it the scheduler
# moves them about, and each move shows in start-up times of a tenth of a second.
progCpus=() serverCpus=()
if command -v taskset >/dev/null && [ "$(nproc)" -ge 4 ]; then
  progCpus=(taskset -c 2,3) serverCpus=(taskset -c 4)
fi

servers=()
trap 'for s in "${servers[@]}"; do kill "$s" 2>/dev/null; done; wait 2>/dev/null' EXIT
# start_xvfb <name>: an X server of its own; sets server (its process) and display.
start_xvfb() {
  "${serverCpus[@]}" Xvfb -displayfd 1 -screen 0 480x640x24 -nolisten tcp >"$work/display-$1" \
    2>"$work/xvfb-$1.err" &
  server=$!
  servers+=("$server")
  for _ in $(seq 200); do [ -s "$work/display-$1" ] && break; sleep 0.05; done
  if [ ! -s "$work/display-$1" ]; then
    echo "dialog_bench: no Xvfb: $(cat "$work/xvfb-$1.err")" >&2
    exit 1
  fi
  display=":$(tr -d '[:space:]' <"$work/display-$1")"
}
start_xvfb shared
xvfb=$server
export DISPLAY=$display
unset QT_QPA_PLATFORM
# Qt's warning about it, once per start, is no figure.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

# probe <name> <kind> [window_probe options] : runs one program, prefixes its figures. With
# callgrind_out set, under callgrind, its output files named after it.
probe() {
  local name=$1 kind=$2 exe under=()
  shift 2
  case $name in quellor) exe=$quellor ;; yardstick) exe=$yardstick ;; esac
  if [ -n "${callgrind_out:-}" ]; then
    under=(valgrind --tool=callgrind --log-file="$callgrind_out.log.%p"
           --callgrind-out-file="$callgrind_out.%p")
  fi
  "$probe" "$@" -- "${progCpus[@]}" "${under[@]}" "$exe" 2>>"$work/probe.err" |
    sed -u "s/^/$name $kind /"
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

# callgrind_all <command> <pid>... : the command to every program at once, through vgdb.
callgrind_all() {
  local command=$1 pid sent=()
  shift
  for pid in "$@"; do
    callgrind_control "$command" "$pid" >/dev/null 2>>"$work/callgrind.err" &
    sent+=($!)
  done
  for pid in "${sent[@]}"; do wait "$pid"; done
}

# side_by_side <kind> <Quellor's display> <the yardstick's> <Quellor's options> -- <the other's>
# Both programs start at once and settle; both go on at the same moment (window_probe
# --wait-for), so an --idle measures both over the same seconds. With counting set (seconds),
# both run under callgrind, and the instructions of all their threads are counted over the
# same seconds before they go on: callgrind_control zeroes the counters, and dumps them.
side_by_side() {
  local kind=$1 qDisplay=$2 yDisplay=$3 q=() y=() started=() name job i from
  shift 3
  while [ "$1" != "--" ]; do q+=("$1"); shift; done
  shift
  y=("$@")
  local qOut="" yOut=""
  if [ -n "${counting:-}" ]; then qOut=$work/callgrind-quellor yOut=$work/callgrind-yardstick; fi
  rm -f "$work/go" "$work"/callgrind-*
  DISPLAY=$qDisplay callgrind_out=$qOut probe quellor "$kind" --wait-for "$work/go" "${q[@]}" \
    >"$work/$kind-quellor.txt" &
  started+=($!)
  DISPLAY=$yDisplay callgrind_out=$yOut probe yardstick "$kind" --wait-for "$work/go" "${y[@]}" \
    >"$work/$kind-yardstick.txt" &
  started+=($!)
  i=0
  for name in quellor yardstick; do
    job=${started[i++]}
    until grep -q "^$name $kind ready yes" "$work/$kind-$name.txt"; do
      if ! kill -0 "$job" 2>/dev/null; then
        wait "$job" || true
        echo "dialog_bench: $name ($kind) ended before it was ready:" \
          "$(tail -3 "$work/probe.err")" >&2
        exit 1
      fi
      sleep 0.1
    done
  done
  if [ -n "${counting:-}" ]; then
    local pids=() parts=()
    for name in quellor yardstick; do
      pids+=("$(awk -v k="$kind" '$2 == k && $3 == "pid" { print $4 }' "$work/$kind-$name.txt")")
    done
    # The dumps are sent exactly the counted seconds after the zeroes.
    from=$(date +%s.%N)
    callgrind_all --zero "${pids[@]}"
    sleep "$(awk -v from="$from" -v now="$(date +%s.%N)" -v n="$counting" \
               'BEGIN { s = from + n - now; print (s > 0 ? s : 0) }')"
    callgrind_all --dump "${pids[@]}"
    i=0
    for name in quellor yardstick; do
      parts[i]=$work/callgrind-$name.${pids[i]}.1
      [ -s "${parts[i]}" ] || { echo "dialog_bench: no callgrind dump for $name" >&2; exit 1; }
      i=$((i + 1))
    done
  fi
  touch "$work/go"
  for job in "${started[@]}"; do wait "$job"; done
  cat "$work/$kind-quellor.txt" "$work/$kind-yardstick.txt"
  if [ -n "${counting:-}" ]; then
    i=0
    for name in quellor yardstick; do
      # The instructions counted between the zero and the dump.
      awk -v p="$name $kind" -v s="$counting" '
        /^summary:/ { printf "%s counted_seconds %s\n%s instructions %s\n", p, s, p, $2 }' \
        "${parts[i]}"
      i=$((i + 1))
    done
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
# The press (the focus moves to its window, the other may lose it) waits a second after the idle
# seconds, and the yardstick stays until Quellor's block is over: the end of a window on the
# display is an event for the other one. The map is enough (--map-only): on a loaded machine one
# window may cover the other before its first frame.
for i in $(seq "$reps"); do
  side_by_side idle "$DISPLAY" "$DISPLAY" \
    --map-only --settle 2 --idle "$idle" --server "$xvfb" --pause 1 --press space -- \
    --map-only --settle 2 --idle "$idle" --hold 5
done

# The same idle seconds with the keyboard focus in the edit box, in either program: two Tabs
# from the first control. One input focus to a display: here each program has an X server of
# its own, and its window the focus there. Quellor's focus is then checked by typing: a space
# in the edit box is text and logs nothing, and after one more Tab, on "++", it blocks the dialog.
start_xvfb quellor
qDisplay=$display qServer=$server
start_xvfb yardstick
yDisplay=$display yServer=$server
check=(--type space --press "Tab space")
for i in $(seq "$reps"); do
  side_by_side idle_edit "$qDisplay" "$yDisplay" \
    --keys "Tab Tab" --settle 2 --idle "$idle" --server "$qServer" "${check[@]}" -- \
    --keys "Tab Tab" --settle 2 --idle "$idle" --server "$yServer"
done

# Instructions per idle second, under callgrind, which runs a program some fifty times slower:
# the window comes late (and may be covered before it has drawn, as above), and settling takes
# seconds; on a loaded machine 5 s were too few in one run of six.
# First on the shared display as in the idle runs above, then with the focus in the edit box.
slow=(--patience 300 --map-only --settle 10)
for i in $(seq "$countedReps"); do
  counting=$counted side_by_side counted "$DISPLAY" "$DISPLAY" "${slow[@]}" -- "${slow[@]}"
  counting=$counted side_by_side counted_edit "$qDisplay" "$yDisplay" \
    "${slow[@]}" --keys "Tab Tab" --quiet 5 "${check[@]}" -- "${slow[@]}" --keys "Tab Tab"
done

# Each log line reaches standard output in one write(2): three presses under strace.
"$probe" --settle 0.5 --press space --press space --press "Tab space" --log "$work/log.txt" \
  -- strace -f -qq -o "$work/strace.txt" -s 4096 -xx \
     -e trace=write,writev,pwrite64,pwritev,pwritev2,execve "$quellor" 2>>"$work/probe.err" \
  | sed 's/^/quellor writes /'
# Calls on descriptor 1 by Quellor's threads; a call that strace shows in two parts starts with
# "write(1, ..." too. Any other process that executes a program is not Quellor: Qt's D-Bus
# start (dbus-launch) writes the bus address to a descriptor 1 of its own, a pipe to Quellor.
awk '
  $2 ~ /^execve\(/ || ($2 == "<..." && $3 == "execve") {
    if (main == "") main = $1
    else if ($1 != main) other[$1] = 1
  }
  $2 ~ /^(write|writev|pwrite64|pwritev|pwritev2)\(1,/ && !($1 in other) {
    calls++
    n = gsub(/\\x0a/, "&")
    if (n == 1 && $0 ~ /\\x0a"/) whole++
    lines += n
  }
  END {
    printf "quellor writes fd1_calls %d\nquellor writes fd1_newlines %d\n", calls, lines
    printf "quellor writes fd1_one_whole_line %d\n", whole
  }' "$work/strace.txt"
