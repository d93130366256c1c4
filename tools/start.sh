#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tarnix2. When no serial hardware is
# configured (no [PORTS] entry of your own in the settings file and no USB or ACM
# serial adapter plugged in), the virtual module is started on a pseudo-terminal
# and the program's serial port is pointed at it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh

bin="$PWD/build/bin"
if [ -w "$bin" ]; then
  ini="$bin/Tarnix2.ini"
else
  ini="${XDG_CONFIG_HOME:-$HOME/.config}/Tarnix2/Tarnix2.ini"
  mkdir -p "$(dirname "$ini")"
fi
link="$bin/virtual-R570UNI2"

own_ports() {
  [ -f "$ini" ] || return 1
  awk -v link="$link" '
    /^\[/ { inports = (toupper($0) ~ /^\[PORTS\]/) ; next }
    inports && /=/ { sub(/\r$/, ""); split($0, kv, "="); if (kv[2] != link) found = 1 }
    END { exit found ? 0 : 1 }' "$ini"
}

module_pid=""
cleanup() { [ -n "$module_pid" ] && kill "$module_pid" 2>/dev/null || true; }
trap cleanup EXIT

if ! own_ports && ! ls /dev/ttyUSB* /dev/ttyACM* >/dev/null 2>&1; then
  "$bin/r570uni2-sim" --link "$link" &
  module_pid=$!
  for _ in $(seq 50); do [ -e "$link" ] && break; sleep 0.1; done
  port=2
  if [ -f "$ini" ]; then
    port=$(awk -F= 'toupper($1) ~ /^ *COMPORT *$/ { gsub(/[\r ]/, "", $2); print $2; exit }' "$ini")
    [[ "$port" =~ ^[0-9]+$ ]] || port=2
  fi
  if ! grep -q "^COM$port=$link" "$ini" 2>/dev/null; then
    printf '[PORTS]\r\nCOM%s=%s\r\n' "$port" "$link" >> "$ini"
  fi
  echo "Virtual module on $link (COM$port)"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting under a virtual one (xvfb-run)."
  xvfb-run -a "$bin/Tarnix2"
else
  "$bin/Tarnix2"
fi
