#!/usr/bin/env bash
# An install into a temporary prefix holds every file, its desktop entry and
# project-file type are valid, and the installed programs find their library and
# their files there. Usage: install.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
# shellcheck source=../support/plant_project.sh
source "$(dirname "$0")/../support/plant_project.sh"

libdir=$(cd "$prefix" && find lib* -type d -name tarnix2 | head -n1)
[ -n "$libdir" ] || fail "no library folder"
for file in bin/Tarnix2 bin/tarnix2-cli bin/r570uni2-sim \
    "$libdir"/libKestraUtility20.so "$libdir"/libKestraUtility20.so.2 \
    "$libdir"/libKestraUtility20Forms.so "$libdir"/libKestraUtility20Forms.so.2 \
    "$libdir"/libKestraUtility20Smb.so "$libdir"/libtarnix2-network.so \
    "$libdir"/libtarnix2-cli-report.so \
    share/tarnix2/dipon.bmp share/tarnix2/dipoff.bmp share/tarnix2/report_Veltra.wmf \
    share/applications/org.example.tarnix2.desktop share/mime/packages/tarnix2.xml \
    share/icons/hicolor/scalable/apps/tarnix2.svg share/metainfo/org.example.tarnix2.metainfo.xml \
    share/bash-completion/completions/tarnix2-cli share/doc/tarnix2/copyright \
    share/doc/tarnix2/changelog.gz; do
  [ -e "$prefix/$file" ] || fail "$file not installed"
done
for size in 16 22 24 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/tarnix2.png
  file -b "$png" | grep -q "PNG image data, $size x $size" || fail "$png is not a $size px PNG"
done

desktop=$prefix/share/applications/org.example.tarnix2.desktop
desktop-file-validate "$desktop" || fail "desktop entry"
grep -qx 'Exec=Tarnix2 %f' "$desktop" || fail "Exec"
grep -qx 'MimeType=application/x-tarnix2-project;' "$desktop" || fail "MimeType"

# The AppStream description is valid, names the desktop entry and speaks four languages.
metainfo=$prefix/share/metainfo/org.example.tarnix2.metainfo.xml
appstreamcli validate --no-net "$metainfo" >"$tmp/appstream.log" 2>&1 ||
  { cat "$tmp/appstream.log" >&2; fail "appstreamcli validate"; }
grep -q '<launchable type="desktop-id">org.example.tarnix2.desktop</launchable>' "$metainfo" ||
  fail "AppStream launchable"
for code in it de fr; do
  grep -q "<summary xml:lang=\"$code\">" "$metainfo" || fail "AppStream summary in $code"
  grep -q "<p xml:lang=\"$code\">" "$metainfo" || fail "AppStream description in $code"
done

# Each manual page renders without a warning.
for page in Tarnix2 tarnix2-cli r570uni2-sim; do
  file=$prefix/share/man/man1/$page.1.gz
  [ -f "$file" ] || fail "manual page $page(1) not installed"
  warnings=$(zcat "$file" | groff -ww -man -z 2>&1)
  [ -z "$warnings" ] || fail "$page(1): $warnings"
  MANWIDTH=80 man -l "$file" 2>"$tmp/man.err" | grep -q "^NAME" || fail "man -l $page(1)"
  [ ! -s "$tmp/man.err" ] || fail "man -l $page(1): $(cat "$tmp/man.err")"
done

# The type's definition is valid and names .tnx files.
xmllint --noout "$prefix/share/mime/packages/tarnix2.xml" || fail "MIME XML"
update-mime-database "$prefix/share/mime" >"$tmp/mime.log" 2>&1 || { cat "$tmp/mime.log" >&2; fail "update-mime-database"; }
grep -q '^application/x-tarnix2-project:\*\.tnx$' "$prefix/share/mime/globs" || fail "glob"

# The programs find the library (and the window its forms) through their RUNPATH,
# not through the build folder.
for program in Tarnix2 tarnix2-cli; do
  for library in libKestraUtility20.so libKestraUtility20Forms.so; do
    [ "$program" = tarnix2-cli ] && [ "$library" = libKestraUtility20Forms.so ] && continue
    loaded=$(ldd "$prefix/bin/$program" | awk -v l="$library" 'index($1, l) == 1 {print $3}')
    [ "$(dirname "$(readlink -f "$loaded")")" = "$(readlink -f "$prefix/$libdir")" ] ||
      fail "$program loads $library from '$loaded'"
  done
done
"$prefix/bin/Tarnix2" --version | grep -q '^Tarnix2 [0-9]' || fail "Tarnix2 --version"

# The installed command line prints a report: it loads the report's library from
# the library's folder, finds the page template and the pictures in share/tarnix2,
# and keeps its settings and log in the user's folder.
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"
plant_project "$tmp/plant.tnx" Installed
"$prefix/bin/tarnix2-cli" report "$tmp/plant.tnx" --pdf "$tmp/plant.pdf" || fail "report"
head -c 5 "$tmp/plant.pdf" | grep -q '%PDF-' || fail "no PDF written"
[ -f "$XDG_CONFIG_HOME/Tarnix2/Tarnix2.log" ] || fail "log not in the user's folder"
[ -z "$(find "$prefix/bin" -name 'Tarnix2.*')" ] || fail "files written next to the program"
# The page of the command line names every command its usage text names.
usage=$("$prefix/bin/tarnix2-cli" --help)
for command in $(sed -n 's/^  tarnix2-cli \([a-z]*\).*/\1/p' <<<"$usage" | sort -u); do
  zgrep -q "^\.B tarnix2\\\\-cli $command\$" "$prefix/share/man/man1/tarnix2-cli.1.gz" ||
    fail "tarnix2-cli(1) lacks the command $command"
done
echo "install: ok"
