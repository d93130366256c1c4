#!/usr/bin/env bash
# tarnix2-cli loads no widget, chart or OpenGL library of Qt, neither itself nor
# through the libraries it loads; the window, read the same way, does load the
# widgets, so the check reads what the loader would load.
# Then, run: showing a project and printing the version load neither Qt GUI nor
# the print system, the metafile player, the SMB client or Qt Network (what the
# report commands, the network browsing and a network line load for themselves);
# the report does load its library, and says so when that library is missing.
# Usage: libraries.sh TARNIX2_CLI TARNIX2
set -euo pipefail
cli=$1
window=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
# shellcheck source=../support/plant_project.sh
source "$(dirname "$0")/../support/plant_project.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

loaded() {
  local libraries
  libraries=$(ldd "$1") || fail "ldd $1"
  ! grep 'not found' <<<"$libraries" || fail "$1 lacks a library"
  awk '{print $1}' <<<"$libraries"
}

widgets='^libQt6(Widgets|Charts|OpenGL)[.]'
cli_loads=$(loaded "$cli")
grep -q '^libKestraUtility20[.]so' <<<"$cli_loads" || fail "tarnix2-cli does not load the library"
if grep -E "$widgets|^libKestraUtility20Forms[.]" <<<"$cli_loads"; then
  fail "tarnix2-cli loads the libraries above"
fi
# Its direct needs, as the file itself names them.
if readelf -d "$cli" | grep -E 'NEEDED.*(libQt6(Widgets|Charts|OpenGL)|libKestraUtility20Forms)'; then
  fail "tarnix2-cli names the libraries above"
fi
grep -Eq "^libQt6Widgets[.]" <<<"$(loaded "$window")" || fail "the window loads no widgets"
grep -Eq "^libKestraUtility20Forms[.]" <<<"$(loaded "$window")" || fail "the window loads no forms"
echo "tarnix2-cli: $(grep -c . <<<"$cli_loads") libraries, none of widgets, charts or OpenGL"

# What the loader loads while a command runs, libraries opened on demand
# included; the command's own output goes to the test's folder.
run_loads() {
  LD_DEBUG=files LD_DEBUG_OUTPUT=$tmp/loads "$cli" "$@" >"$tmp/out" 2>&1 ||
    { cat "$tmp/out" >&2; fail "tarnix2-cli $*"; }
  sed -n 's/.*file=\([^ ]*\) .*/\1/p' "$tmp"/loads.* | xargs -n1 basename | sort -u
  rm -f "$tmp"/loads.*
}
export HOME=$tmp XDG_CONFIG_HOME=$tmp/.config QT_QPA_PLATFORM=offscreen
plant_project "$tmp/plant.tnx" Loads
heavy='^lib(Qt6(Gui|DBus|PrintSupport|Widgets|Network)|cups|wmflite|smbclient|krb5|EGL|GLX|X11|tarnix2-(cli-report|network)|KestraUtility20(Smb|Forms))[.-]'
for command in "--version" "show $tmp/plant.tnx" "show --json $tmp/plant.tnx"; do
  # shellcheck disable=SC2086 # the words of the command
  loads=$(run_loads $command)
  if grep -E "$heavy" <<<"$loads"; then
    fail "tarnix2-cli $command loads the libraries above"
  fi
  echo "tarnix2-cli $command: $(grep -c . <<<"$loads") libraries"
done
loads=$(run_loads report "$tmp/plant.tnx" --pdf "$tmp/plant.pdf")
grep -q '^libtarnix2-cli-report[.]so$' <<<"$loads" || fail "report loads no report library"
grep -q '^libQt6Gui[.]' <<<"$loads" || fail "report loads no Qt GUI"

# A program whose report library is missing says so, and fails as a report does.
mkdir "$tmp/bin"
cp -P "$cli" "$(dirname "$cli")"/libKestraUtility20.so* "$tmp/bin/"
status=0
"$tmp/bin/tarnix2-cli" report "$tmp/plant.tnx" --pdf "$tmp/none.pdf" 2>"$tmp/err" || status=$?
[ "$status" = 6 ] || fail "report without its library: exit status $status, not 6"
grep -q 'libtarnix2-cli-report[.]so' "$tmp/err" || fail "report without its library: $(cat "$tmp/err")"
[ ! -e "$tmp/none.pdf" ] || fail "report without its library wrote a PDF"
