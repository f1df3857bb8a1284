#!/usr/bin/env bash
# Makes the Debian package (tools/package.sh) and checks it without
# installing anything: unpacked into build/package/unpacked, its menu entries
# and AppStream description pass their validators, every program has its
# entry and its icon at every size, and launchpad and one calculator started
# from the unpacked tree under Xvfb show their first window with their icon.
# Run by .ci/run after tools/test.sh, on the build folder that built.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/package.sh
deb="$(ls build/package/*.deb)"
tree=build/package/unpacked
rm -rf "$tree"
mkdir -p "$tree"
dpkg-deb -x "$deb" "$tree"

fail() { echo "check-package.sh: $*" >&2; exit 1; }
suite="$tree/opt/pentara-zadozoz"
apps="$tree/usr/share/applications"
desktop-file-validate "$apps"/*.desktop
appstreamcli validate --no-net "$tree"/usr/share/metainfo/*.metainfo.xml

# The width and height of a PNG file, from its header.
png_size() { python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "none")' "$1"; }
programs=("$suite"/Programs/*)
[ "${#programs[@]}" -eq 12 ] || fail "${#programs[@]} programs in $suite/Programs, not 12"
[ "$(ls "$apps"/*.desktop | wc -l)" -eq 12 ] || fail "not 12 menu entries"
for path in "${programs[@]}"; do
  program="$(basename "$path")"
  entry="$apps/pentara-zadozoz-$program.desktop"
  [ -f "$entry" ] || fail "no menu entry for $program"
  grep -qx "Exec=/opt/pentara-zadozoz/Programs/$program" "$entry" || fail "$entry does not start $program"
  grep -qx "Icon=pentara-zadozoz-$program" "$entry" || fail "$entry has not the icon of $program"
  for size in 16 32 48 64 128 256; do
    icon="$tree/usr/share/icons/hicolor/${size}x${size}/apps/pentara-zadozoz-$program.png"
    [ -f "$icon" ] && [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "no icon of $size px for $program"
  done
done
for library in charmap glossa pagecomposer pixkit quickpdf quickpdfengine shapemath; do
  [ -f "$suite/Shared/lib$library.so" ] || fail "lib$library.so missing from $suite/Shared"
done

# The programs of the unpacked tree find their libraries in ../Shared/ and
# show their windows with their icons. The test starts them with the hosts
# at a closed port of 127.0.0.1, whatever this environment says, so
# launchpad's update check reaches nothing past this machine.
runtime="$(mktemp -d)"
trap 'rm -rf "$runtime"' EXIT
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$runtime" PZ_SUITE_DIR="$PWD/$suite" PZ_SOURCE_DIR="$PWD" LANG=pl_PL.UTF-8 LC_ALL=pl_PL.UTF-8 \
  build/tests-bin/tst_Programs windowCarriesItsIcon:launchpad windowCarriesItsIcon:intlverify
echo "check-package.sh: $deb is sound"
