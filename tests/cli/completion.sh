#!/usr/bin/env bash
# The bash completion of tarnix2-cli, sourced into bash and asked as bash asks it
# (COMP_WORDS, COMP_CWORD). Usage: completion.sh COMPLETION_FILE
set -euo pipefail
export LC_ALL=C
completion=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# shellcheck source=/dev/null
source "$completion"
complete -p tarnix2-cli | grep -q -- '-F _tarnix2_cli' || fail "not registered for tarnix2-cli"

# What the completion offers for the words typed so far, the last being the one
# completed: sorted, one a line.
offers() {
  COMP_WORDS=(tarnix2-cli "$@")
  COMP_CWORD=${#COMP_WORDS[@]}
  COMP_CWORD=$((COMP_CWORD - 1))
  COMPREPLY=()
  _tarnix2_cli
  [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}" | sort
}
expect() {
  local want=$1
  shift
  local got
  got=$(offers "$@")
  [ "$got" = "$want" ] || fail "tarnix2-cli $*: expected [$want], got [$got]"
}
lines() { printf '%s\n' "$@"; }

expect "$(lines --help --version batch diff download loopcheck monitor ports printers report show transfer upload verify)" ''
expect "$(lines upload)" up
expect "$(lines --help --version)" --
expect "$(lines --description --fast --help --language --out --port --verbose)" download --
expect "$(lines --fast --help --language --port --verbose --verify --yes)" upload plant.tnx --
expect "$(lines --count --csv)" monitor --port 5 --c
expect "$(lines --pdf --printer)" report plant.tnx --p
expect "$(lines --help --json --language --verbose)" printers --
expect "$(lines --help --json --language --probe --verbose)" ports --
expect "$(lines --json)" show plant.tnx --j
expect "$(lines --json)" verify plant.tnx --port 5 --j
expect "$(lines --json)" monitor --port 5 --j
expect "$(lines --json)" batch plant.tnx --port 5 --j
expect "$(lines --at --help --json --language --verbose)" transfer plant.tnx --
expect '' transfer plant.tnx --at ''
expect '' download --port 5 --j
expect '' report plant.tnx --j
expect "$(lines --record)" batch plant.tnx --port 5 --rec
expect "$(lines --serial-prompt)" batch plant.tnx --port 5 --se
expect "$(lines --help --json --language --verbose)" diff a.tnx b.tnx --
expect "$(lines --points --port --project)" loopcheck --p
expect "$(lines --relay)" loopcheck --port 5 --re
expect '' batch plant.tnx --operator ''
expect "$(lines de)" show plant.tnx --language d
expect '' download --description ''
expect '' frobnicate --

# Project files and folders where a project is expected, other files where they are.
mkdir "$tmp/work" "$tmp/work/line 7"
touch "$tmp/work/plant.tnx" "$tmp/work/boiler.tnx" "$tmp/work/notes.txt" \
  "$tmp/work/results.csv" "$tmp/work/sheet.pdf"
cd "$tmp/work"
expect "$(lines boiler.tnx 'line 7' plant.tnx)" upload ''
expect "$(lines boiler.tnx 'line 7' plant.tnx)" verify ''
expect "$(lines plant.tnx)" show pl
expect "$(lines boiler.tnx 'line 7' plant.tnx)" transfer ''
expect "$(lines boiler.tnx 'line 7' plant.tnx)" download --port 5 --out ''
expect "$(lines 'line 7' results.csv)" batch plant.tnx --port 5 --record ''
expect "$(lines sqlite:)" batch plant.tnx --port 5 --record sq
expect "$(lines postgresql://)" batch plant.tnx --port 5 --record post
expect "$(lines 'line 7' results.csv)" monitor --port 5 --csv ''
expect "$(lines 'line 7' sheet.pdf)" report plant.tnx --pdf ''
expect "$(lines boiler.tnx 'line 7' plant.tnx)" loopcheck --port 5 --project ''

# After --port: the serial devices there are now, and no files.
devices=$(ls -d /dev/ttyS[0-9]* /dev/ttyUSB[0-9]* /dev/ttyACM[0-9]* /dev/serial/by-id/* \
  2>/dev/null | sort || true)
expect "$devices" monitor --port ''
expect "$(grep '^/dev/ttyS' <<<"$devices" || true)" download --port /dev/ttyS
echo "completion: ok"
