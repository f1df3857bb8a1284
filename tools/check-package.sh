#!/usr/bin/env bash
# Makes the Debian package (tools/package.sh) and checks it without
# installing anything: unpacked into build/package/unpacked, its menu entries
# and AppStream description pass their validators, it announces the version
# of the programs' version block, every program has its entry and its icon
# at every size, every program and library is hardened, the package depends
# on what the programs use at run time, and launchpad and one calculator
# started from the unpacked tree under Xvfb show their first window with
# their icon.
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

# The release the package announces is the one of the programs' version
# block: in the package's version, the AppStream description's release and
# the change log's first entry, which carry one date.
version="$(sed -n 's/^set(PZ_FILE_VERSION "\(.*\)")$/\1/p' CMakeLists.txt)"
[ -n "$version" ] || fail "no file version in CMakeLists.txt"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
metainfo="$tree/usr/share/metainfo/example.pentara.zadozoz.metainfo.xml"
[ "$(xmllint --xpath 'string(//release/@version)' "$metainfo")" = "$version" ] \
  || fail "the AppStream release is not $version"
released="$(xmllint --xpath 'string(//release/@date)' "$metainfo")"
changelog="$tree/usr/share/doc/pentara-zadozoz/changelog.gz"
[ "$(zcat "$changelog" | sed -n '1s/^pentara-zadozoz (\(.*\)) .*/\1/p')" = "$version" ] \
  || fail "the change log's entry is not $version"
logged="$(zcat "$changelog" | sed -n 's/^ -- .*>  //p' | head -1)"
[ "$(date -u -d "$logged" +%F)" = "$released" ] || fail "the change log's date ($logged) is not $released"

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
  strings -el "$path" | grep -qx "$version" || fail "$program carries no version block of $version"
  for size in 16 32 48 64 128 256; do
    icon="$tree/usr/share/icons/hicolor/${size}x${size}/apps/pentara-zadozoz-$program.png"
    [ -f "$icon" ] && [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "no icon of $size px for $program"
  done
done
for library in charmap glossa pagecomposer pixkit quickpdf quickpdfengine shapemath; do
  [ -f "$suite/Shared/lib$library.so" ] || fail "lib$library.so missing from $suite/Shared"
done

# Every program and library is hardened as Debian builds its packages
# (what hardening-check looks for): full RELRO and BIND_NOW, the programs
# position-independent, the stack protector in each, and glibc's checked
# functions (_FORTIFY_SOURCE). A checked function is called only where the
# compiler knows the size of the buffer, which in most of the suite's
# binaries it never does (hardening-check then says "only unprotected
# functions found" of a fortified binary too), so the package as a whole
# must call them.
multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
fortified=0
for binary in "${programs[@]}" "$suite"/Shared/*.so; do
  name="${binary#"$suite"/}"
  imports="$(readelf --dyn-syms -W "$binary" | awk '$7 == "UND" {sub(/@.*/, "", $8); print $8}' | sort -u)"
  readelf -d -W "$binary" | grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).* NOW' || fail "$name is not bound at start (BIND_NOW)"
  readelf -l -W "$binary" | grep -q GNU_RELRO || fail "$name has no read-only relocations (RELRO)"
  grep -qx __stack_chk_fail <<<"$imports" || fail "$name has no stack protector"
  grep -v '^__stack_chk_fail$' <<<"$imports" | grep -q '^__.*_chk$' && fortified=$((fortified + 1))
done
[ "$fortified" -gt 0 ] || fail "no program or library calls glibc's checked functions (_FORTIFY_SOURCE)"
for program in "${programs[@]}"; do
  readelf -d -W "$program" | grep -Eq '\(FLAGS_1\).* PIE' || fail "${program#"$suite"/} is not position-independent"
done

# What the programs use at run time besides the libraries they are linked
# with, each as a file of this machine: the package that brings that file
# must be among the package's Depends (or Recommends, for what only one
# feature needs), so that a machine with the Depends alone has it.
sans="$(fc-match -f '%{file}' sans-serif)"
[ "$(fc-match -f '%{spacing}' sans-serif)" = "" ] || fail "sans-serif is not a proportional face here: $sans"
needs=(
  "Depends /usr/lib/$multiarch/libcurl.so.4"                    # HTTPS look-ups (loaded on first use)
  "Depends /usr/lib/$multiarch/libcups.so.2"                    # printers (loaded on first use)
  "Depends /usr/sbin/update-ca-certificates"                    # the CA store of every HTTPS connection
  "Depends /usr/share/qt6/translations/qtbase_pl.qm"            # Polish texts of Qt's dialogs
  "Depends $(fc-match -f '%{file}' Arial)"                      # metric twins of the layouts' fonts
  "Depends $sans"                                               # the face of dialogs and message boxes
  "Recommends /usr/bin/xdg-open"                                # links in the browser
)
for need in "${needs[@]}"; do
  read -r field file <<<"$need"
  owner="$(dpkg-query -S "$(realpath "$file")" 2>/dev/null | head -1 | cut -d: -f1)" ||:
  [ -n "$owner" ] || fail "no package of this machine holds $file"
  dpkg-deb -f "$deb" "$field" | tr ',|' '\n\n' | sed 's/(.*)//; s/ //g' | grep -qx "$owner" \
    || fail "$owner (for $file) is not among the package's $field: $(dpkg-deb -f "$deb" "$field")"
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
