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
    ./usr/share/applications/org.example.tarnix2.desktop ./usr/share/mime/packages/tarnix2.xml \
    ./usr/share/icons/hicolor/48x48/apps/tarnix2.png \
    ./usr/share/icons/hicolor/scalable/apps/tarnix2.svg \
    ./usr/share/man/man1/Tarnix2.1.gz ./usr/share/man/man1/tarnix2-cli.1.gz \
    ./usr/share/man/man1/r570uni2-sim.1.gz ./usr/share/bash-completion/completions/tarnix2-cli \
    ./usr/share/metainfo/org.example.tarnix2.metainfo.xml \
    ./usr/share/doc/tarnix2/copyright ./usr/share/doc/tarnix2/changelog.gz; do
  grep -qx -- "$file" <<<"$contents" || fail "$file not in the package"
done
grep -q '^\./usr/lib.*/tarnix2/libKestraUtility20\.so\.2' <<<"$contents" || fail "library"
grep -q '^\./usr/lib.*/tarnix2/libKestraUtility20Forms\.so\.2' <<<"$contents" || fail "forms library"
# The libraries loaded only by what needs them sit beside the library.
for module in libKestraUtility20Smb.so libtarnix2-network.so libtarnix2-cli-report.so; do
  grep -q "^\./usr/lib.*/tarnix2/$module\$" <<<"$contents" || fail "$module not in the package"
done

depends=$(dpkg-deb -f "$deb" Depends)
# The libraries the modules link count as well: the package names them all.
for package in libqt6widgets6 libqt6serialport6 libmodbus5 qt6-translations-l10n qt6-qpa-plugins \
    libcups2 libsmbclient libwmflite; do
  grep -q "$package" <<<"$depends" || fail "Depends lacks $package: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = electronics ] || fail "Section"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "Maintainer"

# The AppStream description in the package is valid.
dpkg-deb -x "$deb" "$tmp/root"
appstreamcli validate --no-net "$tmp/root/usr/share/metainfo/org.example.tarnix2.metainfo.xml" \
  >"$tmp/appstream.log" 2>&1 || { cat "$tmp/appstream.log" >&2; fail "appstreamcli validate"; }
# The changelog's latest entry is this version.
version=$(dpkg-deb -f "$deb" Version)
zcat "$tmp/root/usr/share/doc/tarnix2/changelog.gz" | head -n1 | grep -q "^tarnix2 ($version)" ||
  fail "changelog's latest entry is not $version"
# No error and no warning from Debian's package checker.
lintian --fail-on error,warning "$deb" >"$tmp/lintian.log" 2>&1 ||
  { cat "$tmp/lintian.log" >&2; fail "lintian"; }
echo "package: ok ($(basename "$deb"))"
