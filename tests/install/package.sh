#!/usr/bin/env bash
# cpack -G DEB builds the package, with its dependencies derived and every
# installed file in it. Usage: package.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$tmp" >"$tmp/cpack.log") || { cat "$tmp/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$tmp"/tarnix2_*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/bin/Tarnix2 ./usr/bin/tarnix2-cli ./usr/bin/r570uni2-sim \
    ./usr/share/tarnix2/report_Veltra.wmf ./usr/share/tarnix2/dipon.bmp \
    ./usr/share/applications/tarnix2.desktop ./usr/share/mime/packages/tarnix2.xml \
    ./usr/share/icons/hicolor/48x48/apps/tarnix2.png \
    ./usr/share/icons/hicolor/scalable/apps/tarnix2.svg; do
  grep -qx -- "$file" <<<"$contents" || fail "$file not in the package"
done
grep -q '^\./usr/lib.*/tarnix2/libKestraUtility20\.so\.2' <<<"$contents" || fail "library"

depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libqt6serialport6 libmodbus5 qt6-translations-l10n qt6-qpa-plugins; do
  grep -q "$package" <<<"$depends" || fail "Depends lacks $package: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = electronics ] || fail "Section"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "Maintainer"
echo "package: ok ($(basename "$deb"))"
