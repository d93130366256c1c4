#!/usr/bin/env bash
# Benchmark: where the program stands against the serial line's own limits.
#
#     bash tools/build.sh && bash tools/bench.sh [BUILD_FOLDER]
#
# Times tarnix2-cli (download, upload, test-mode readings) against the virtual
# module paced like a real 9600-baud line, in the designed reply mode and with
# --fast, and sets each time against its floor: the bytes' own line time plus the
# designed pauses, on the pty and through ser2net. Also times mbpoll reading the download's five blocks, and
# times batch with four stations against one, measures CPU while waiting, the main window's start, peak memory and the log
# list. Prints one table. RUNS (default 5) sets how many runs give each median.
set -euo pipefail

fail() {
  echo "bench.sh: $*" >&2
  exit 1
}

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
[ -d "$build" ] || fail "no build folder $build: build first (bash tools/build.sh)"
bin=$(cd "$build" && pwd)/bin
runs=${RUNS:-5}
baud=9600
readings=50

for program in tarnix2-cli tarnix2-bench tarnix2-bench-run r570uni2-sim; do
  [ -x "$bin/$program" ] || fail "$bin/$program is missing: build first (bash tools/build.sh)"
done
command -v mbpoll >/dev/null || fail "mbpoll is missing: install it (bash tools/deps.sh)"
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || fail "RUNS must be a whole number from 1"

# The programs in a folder of their own, so their settings and log are the
# benchmark's and never the build's.
work=$(mktemp -d)
modules=()
cleanup() {
  for pid in "${modules[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# The libraries loaded on demand (SMB browsing, the network line, the report
# commands) sit beside the library, where the programs look for them.
cp -P "$bin"/tarnix2-cli "$bin"/tarnix2-bench "$bin"/libKestraUtility20*.so* \
  "$bin"/libtarnix2-network.so "$bin"/libtarnix2-cli-report.so "$work"/
cp "$bin"/*.bmp "$bin"/*.wmf "$work"/
cli=$work/tarnix2-cli
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
fi
platform=${QT_QPA_PLATFORM:-default}

# Starts a virtual module with the given options; sets $pty, and $module_err to
# the file of what it prints on standard error.
start_module() {
  local out=$work/module.$RANDOM
  module_err=$out.err
  "$bin"/r570uni2-sim --measured 500 "$@" >"$out" 2>"$module_err" &
  modules+=($!)
  for _ in $(seq 50); do
    pty=$(head -n 1 "$out" 2>/dev/null || true)
    [ -n "$pty" ] && return 0
    sleep 0.1
  done
  fail "the virtual module did not start"
}

# Runs a command through tarnix2-bench-run; sets wall, cpu, rss (kB) and checks
# the exit status.
measure() {
  local expected=$1
  shift
  local result
  result=$("$bin"/tarnix2-bench-run -o "$work/last.out" "$@")
  wall=$(sed -n 's/.*wall_ms=\([0-9.]*\).*/\1/p' <<<"$result")
  cpu=$(sed -n 's/.*cpu_ms=\([0-9.]*\).*/\1/p' <<<"$result")
  rss=$(sed -n 's/.*rss_kb=\([0-9]*\).*/\1/p' <<<"$result")
  local status
  status=$(sed -n 's/.*status=\([0-9]*\).*/\1/p' <<<"$result")
  if [ "$status" != "$expected" ]; then
    cat "$work/last.out" >&2
    fail "exit status $status, not $expected: $*"
  fi
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
calc() { awk "BEGIN { printf \"%.${2:-1}f\", $1 }"; }

# Medians of $runs runs of one command: sets mwall, mcpu, mrss.
measure_runs() {
  local expected=$1
  shift
  local walls=() cpus=() rsss=()
  for _ in $(seq "$runs"); do
    measure "$expected" "$@"
    walls+=("$wall")
    cpus+=("$cpu")
    rsss+=("$rss")
  done
  mwall=$(median "${walls[@]}")
  mcpu=$(median "${cpus[@]}")
  mrss=$(median "${rsss[@]}")
}

# The same for a device job on the paced module, each run less a run just before
# it of the process's start and end alone (a download on a port that does not
# exist), so that the machine's changing load cancels out of the difference: sets
# mwall (the job's own time) and mrss. From the module's line times it also sets
# mspan, the time on the line from the request numbered $span_from of the run
# (from 1) to the last reply's end, and mturn, the module's turnarounds in it.
measure_job() {
  local expected=$1
  shift
  local walls=() rsss=() spans=() turns=() start before span turn
  for _ in $(seq "$runs"); do
    measure 3 "$cli" download --port "$work/no-such-tty" --out "$work/none.tnx"
    start=$wall
    before=$(wc -l <"$paced_err")
    measure "$expected" "$@"
    walls+=("$(calc "$wall - $start")")
    rsss+=("$rss")
    read -r span turn < <(tail -n +$((before + 1)) "$paced_err" | awk -v from="$span_from" '
      $1 == "line" && ++n >= from { if (s == "") s = $2; e = $5; t += $4 - $3 }
      END { printf "%.2f %.2f\n", e - s, t }')
    spans+=("$span")
    turns+=("$turn")
  done
  mwall=$(median "${walls[@]}")
  mrss=$(median "${rsss[@]}")
  mspan=$(median "${spans[@]}")
  mturn=$(median "${turns[@]}")
}

rows=()
row() { rows+=("$(printf '%-34s|%10s|%10s|%8s|%s' "$@")"); }

byte_ms=$(calc "10000 / $baud" 4)
echo "Benchmark at $baud baud (paced virtual module), median of $runs runs; this takes a few minutes." >&2

# Process start and end without an exchange: a download on a port that does not exist.
measure_runs 3 "$cli" download --port "$work/no-such-tty" --out "$work/none.tnx"
start_wall=$mwall
start_cpu=$mcpu

start_module --baud "$baud" --line-times
paced=$pty
paced_err=$module_err

# Frames: a download reads 5 blocks (requests 5 x 8 bytes, replies 7+7+7+29+9);
# an upload sends 16 requests of 8 bytes (replies 7 + 15 x 8), after the download
# by which tarnix2-cli reads the module's configuration first; a test-mode reading
# is a values read (8 + 9 bytes) and a status read (8 + 7).
download_bytes=99
upload_bytes=255
reading_bytes=32
download_floor=$(calc "$download_bytes * $byte_ms + 5 * 100 + 200")
upload_floor=$(calc "$download_floor + $upload_bytes * $byte_ms + 16 * 100")
reading_floor=$(calc "$reading_bytes * $byte_ms + 2 * 100")
# Fast replies, timed on the line by the module (from its first request to its
# last reply's end, leaving out the program's start, port opening and saving):
# 1.3 x the bytes' line time plus the module's own turnarounds (the time from a
# request's end on the line to its reply's start), as for a test-mode reading.
reading_goal_fast=$(calc "1.3 * $reading_bytes * $byte_ms")

for mode in designed fast; do
  flag=()
  [ "$mode" = fast ] && flag=(--fast)
  span_from=1
  measure_job 0 "$cli" download --port "$paced" --out "$work/project.tnx" "${flag[@]}"
  t=$mwall
  cli_rss=$mrss
  if [ "$mode" = designed ]; then
    row "download, designed" "$t ms" "$download_floor ms" "$(calc "$t / $download_floor" 2)" "goal <= 1.05"
  else
    goal=$(calc "1.3 * $download_bytes * $byte_ms + $mturn")
    row "download, fast, on the line" "$mspan ms" "$goal ms" "$(calc "$mspan / $goal" 2)" "goal <= 1 (1.3 x bytes + turnaround $mturn ms)"
    row "download, fast, whole command" "$t ms" "" "" "port opened, project saved"
  fi
  cp "$work/project.tnx" "$work/project-$mode.tnx"

  # On the line, the upload itself: the requests after the download's five.
  span_from=6
  measure_job 0 "$cli" upload "$work/project.tnx" --port "$paced" "${flag[@]}"
  t=$mwall
  if [ "$mode" = designed ]; then
    row "upload, designed" "$t ms" "$upload_floor ms" "$(calc "$t / $upload_floor" 2)" "goal <= 1.05"
  else
    goal=$(calc "1.3 * $upload_bytes * $byte_ms + $mturn")
    row "upload, fast, on the line" "$mspan ms" "$goal ms" "$(calc "$mspan / $goal" 2)" "goal <= 1 (1.3 x bytes + turnaround $mturn ms)"
    row "upload, fast, whole command" "$t ms" "" "" "reads the module first"
  fi

  # $readings readings: a monitor of $readings + 1 lines less one of a single line
  # (start, configuration read, test-mode start and stop cancel out).
  monitor_runs=$(((runs + 1) / 2))
  walls=() cpus=() turns=()
  for _ in $(seq "$monitor_runs"); do
    measure 0 "$cli" monitor --port "$paced" --count 1 "${flag[@]}"
    one_wall=$wall one_cpu=$cpu
    before=$(wc -l <"$paced_err")
    measure 0 "$cli" monitor --port "$paced" --count $((readings + 1)) "${flag[@]}"
    walls+=("$(calc "($wall - $one_wall) / $readings" 2)")
    cpus+=("$(calc "($cpu - $one_cpu) / $readings" 2)")
    # The module's turnaround in a reading: two requests' worth, on average.
    turns+=("$(tail -n +$((before + 1)) "$paced_err" |
      awk '$1 == "line" { n++; t += $4 - $3 } END { printf "%.2f\n", n ? 2 * t / n : 0 }')")
  done
  t=$(median "${walls[@]}")
  c=$(median "${cpus[@]}")
  turn=$(median "${turns[@]}")
  if [ "$mode" = designed ]; then
    row "test-mode reading, designed" "$t ms" "$reading_floor ms" "$(calc "$t / $reading_floor" 2)" "goal <= 1.05"
  else
    goal=$(calc "$reading_goal_fast + $turn" 2)
    row "test-mode reading, fast" "$t ms" "$goal ms" "$(calc "$t / $goal" 2)" "goal <= 1 (1.3 x bytes + turnaround $turn ms)"
  fi
  row "CPU per reading, $mode" "$c ms" "" "$(calc "100 * $c / $t" 1)%" "of a core while polling"
done
cmp -s "$work/project-designed.tnx" "$work/project-fast.tnx" ||
  fail "the fast download saved another project file than the designed one"
row "project file, fast vs designed" "same" "" "" "byte for byte"

# Download and upload through a real ser2net in front of the paced module (RTU
# over TCP on 127.0.0.1), against the serial line's floors and fast goals.
# ser2net keeps its default gathering of a reply's bytes (chardelay, two
# character times after the last): without it each byte travels alone and waits
# on the network's acknowledgements, which costs far more.
ser2net=/usr/sbin/ser2net
[ -x "$ser2net" ] || fail "ser2net is missing: install it (bash tools/deps.sh)"
ser2net_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$work/ser2net.yaml" <<EOF
connection: &module
  accepter: tcp,127.0.0.1,$ser2net_port
  connector: serialdev,$paced,${baud}n81,local
EOF
"$ser2net" -n -c "$work/ser2net.yaml" -P "$work/ser2net.pid" >"$work/ser2net.out" 2>&1 &
modules+=($!)
for _ in $(seq 50); do
  grep -q ":$(printf '%04X' "$ser2net_port") 00000000:0000 0A" /proc/net/tcp && break
  sleep 0.1
done
address=tcp://127.0.0.1:$ser2net_port
for mode in designed fast; do
  flag=()
  [ "$mode" = fast ] && flag=(--fast)
  span_from=1
  measure_job 0 "$cli" download --port "$address" --out "$work/project-tcp.tnx" "${flag[@]}"
  cmp -s "$work/project-tcp.tnx" "$work/project-$mode.tnx" ||
    fail "the download through ser2net saved another project file than on the serial line"
  if [ "$mode" = designed ]; then
    row "ser2net: download, designed" "$mwall ms" "$download_floor ms" "$(calc "$mwall / $download_floor" 2)" "goal <= 1.05"
  else
    goal=$(calc "1.3 * $download_bytes * $byte_ms + $mturn")
    row "ser2net: download, fast, on the line" "$mspan ms" "$goal ms" "$(calc "$mspan / $goal" 2)" "goal <= 1 (1.3 x bytes + turnaround $mturn ms)"
  fi
  span_from=6
  measure_job 0 "$cli" upload "$work/project-tcp.tnx" --port "$address" "${flag[@]}"
  if [ "$mode" = designed ]; then
    row "ser2net: upload, designed" "$mwall ms" "$upload_floor ms" "$(calc "$mwall / $upload_floor" 2)" "goal <= 1.05"
  else
    goal=$(calc "1.3 * $upload_bytes * $byte_ms + $mturn")
    row "ser2net: upload, fast, on the line" "$mspan ms" "$goal ms" "$(calc "$mspan / $goal" 2)" "goal <= 1 (1.3 x bytes + turnaround $mturn ms)"
  fi
done

# A production line: batch on paced modules, with fast replies, each module's
# label given on standard input (--serial-prompt), so one station writes its
# module again for each label, and the end of the labels ends the run. Four
# stations at once, one module each, against one station: its threads keep
# the stations apart, so four take about the time of one.
station_ports=()
for _ in 1 2 3 4; do
  start_module --baud "$baud"
  station_ports+=(--port "$pty")
done
batch_run() {
  local labels=$1
  shift
  measure_runs 0 bash -c "printf '$labels' | exec \"\$0\" \"\$@\"" "$cli" batch "$work/project.tnx" \
    --record "$work/bench-record.csv" --serial-prompt --fast "$@"
}
batch_run 'one\n' "${station_ports[@]:0:2}"
one_module=$mwall
batch_run 'a\nb\nc\nd\n' "${station_ports[@]:0:2}"
four_modules=$mwall
batch_run 'a\nb\nc\nd\n' "${station_ports[@]}"
four_stations=$mwall
row "batch, 1 station, 1 module" "$one_module ms" "" "" "paced, fast replies, whole command"
row "batch, 1 station, 4 modules" "$four_modules ms" "" "$(calc "$four_modules / $one_module" 2)" "x one module"
row "batch, 4 stations, 4 modules" "$four_stations ms" "$one_module ms" "$(calc "$four_stations / $one_module" 2)" "goal <= 1.25 x one station's module ($(calc "$four_stations / $four_modules" 2) x one station's four)"

# mbpoll as a peer master, reading the download's five blocks, less its own start.
mbpoll=(mbpoll -m rtu -b "$baud" -P none -a 1 -0 -1)
measure_runs 1 "${mbpoll[@]}" -r 0 -c 1 "$work/no-such-tty"
mbpoll_start=$mwall
totals=()
for _ in $(seq "$runs"); do
  sum=0
  for block in "0 1" "12 1" "13 1" "14 12" "26 2"; do
    read -r first count <<<"$block"
    measure 0 "${mbpoll[@]}" -r "$first" -c "$count" "$paced"
    sum=$(calc "$sum + $wall - $mbpoll_start")
  done
  totals+=("$sum")
done
t=$(median "${totals[@]}")
bytes_floor=$(calc "$download_bytes * $byte_ms")
row "mbpoll, the 5 download blocks" "$t ms" "$bytes_floor ms" "$(calc "$t / $bytes_floor" 2)" "peer master, bytes only"

# CPU while waiting: a download from a silent module waits out the 5 s time-out.
start_module --fault silent
measure 3 "$cli" download --port "$pty" --out "$work/silent.tnx"
# Below the process's own start, what is left is measuring noise: none.
waiting=$(calc "($cpu - $start_cpu) < 0 ? 0 : 100 * ($cpu - $start_cpu) / ($wall - $start_wall)" 2)
row "CPU while waiting for a reply" "$waiting%" "" "" "goal < 2% of a core"

# The main window: start to its first paint, and its peak memory.
starts=() rsss=()
for _ in $(seq "$runs"); do
  measure 0 "$work/tarnix2-bench" window
  starts+=("$(sed -n 's/start_ms=//p' "$work/last.out")")
  rsss+=("$rss")
done
row "start to a shown main window" "$(median "${starts[@]}") ms" "" "" "goal < 300 ms ($platform)"
# The transfer curve redrawn after each of 200 changes typed into a box.
measure 0 "$work/tarnix2-bench" curve 200
curve_median=$(sed -n 's/.*median_ms=\([0-9.]*\).*/\1/p' "$work/last.out")
curve_max=$(sed -n 's/.*max_ms=\([0-9.]*\).*/\1/p' "$work/last.out")
curve_cpu=$(sed -n 's/.*cpu_ms=\([0-9.]*\).*/\1/p' "$work/last.out")
row "transfer curve redraw, a change" "$curve_median ms" "" "" "goal < 5 ms; CPU $curve_cpu ms, slowest $curve_max ms"
row "peak memory, main window" "$(calc "$(median "${rsss[@]}") / 1024") MB" "" "" "goal < 60 MB"
row "peak memory, tarnix2-cli download" "$(calc "$cli_rss / 1024") MB" "" "" "goal < 60 MB"

# The command line without a device: a project shown, the version printed. Most
# of a start is the loader's: the CPU time (and the machine's load, as wall time
# on a busy machine is mostly waiting for a core) goes beside the wall time.
# Measured on the 2-core machine: with Qt GUI, the print system, the metafile
# player, the SMB client and Qt Network loaded at every start (157 libraries),
# --version took 60-70 ms idle and 27.5 MB, show 31 MB, 147 and 149 million
# instructions (valgrind); each loaded only by what uses it (20 libraries at
# start), --version takes 8.6 MB and 5.8 million instructions, show 12.3 MB and
# 7.9 million, and about 9 and 12 ms of CPU (a bare Qt Core program: 4.2 million).
load=$(cut -d ' ' -f 1 /proc/loadavg)
measure_runs 0 "$cli" show "$work/project.tnx"
row "tarnix2-cli show" "$mwall ms" "" "" "goal < 40 ms; CPU $mcpu ms, load $load"
row "  peak memory" "$(calc "$mrss / 1024") MB" "" "" "goal < 20 MB"
measure_runs 0 "$cli" --version
row "tarnix2-cli --version" "$mwall ms" "" "" "goal < 40 ms; CPU $mcpu ms, load $load"
row "  peak memory" "$(calc "$mrss / 1024") MB" "" "" "goal < 20 MB"

# Project files read, saved and read again by the fuzz target, where it is built
# (tools/fuzz.sh builds it; sanitized, so this is a floor of the plain code's rate).
fuzzer=${FUZZ_BUILD:-$root/build-fuzz}/bin/fuzz_project
if [ -x "$fuzzer" ]; then
  rate=$(cd "$work" && "$fuzzer" -runs=3000 -print_final_stats=1 "$root/fuzz/corpus/fuzz_project" 2>&1 |
    sed -n 's/^stat::average_exec_per_sec:[[:space:]]*//p')
  row "fuzz_project inputs a second" "$rate" "" "" "goal > 500 (sanitized)"
fi

# 10 000 entries into the program's log list, already full.
measure 0 "$work/tarnix2-bench" log 10000
log_line=$(cat "$work/last.out")
total=$(sed -n 's/.*total_ms=\([0-9.]*\).*/\1/p' <<<"$log_line")
first=$(sed -n 's/.*first_ms=\([0-9.]*\).*/\1/p' <<<"$log_line")
last=$(sed -n 's/.*last_ms=\([0-9.]*\).*/\1/p' <<<"$log_line")
row "10 000 log entries, full list" "$total ms" "" "" "goal < 1000 ms"
row "  first / last thousand" "$first ms" "$last ms" "" "flat once full"

printf '%-34s|%10s|%10s|%8s|%s\n' "measure" "time" "floor" "ratio" "note"
printf '%s\n' "${rows[@]}"
printf 'byte time %s ms at %s baud 8N1; process start and end (median %s ms) subtracted run by run; %s, %s, %s\n' \
  "$byte_ms" "$baud" "$start_wall" "$(uname -m)" "$(nproc) cores" \
  "$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
