#!/usr/bin/env bash
# tarnix2-cli loads no widget, chart or OpenGL library of Qt, neither itself nor
# through the libraries it loads; the window, read the same way, does load the
# widgets, so the check reads what the loader would load.
# Usage: libraries.sh TARNIX2_CLI TARNIX2
set -euo pipefail
cli=$1
window=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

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
