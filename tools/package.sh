#!/usr/bin/env bash
# Builds the suite's programs and libraries and makes its Debian package
# with CPack: build/package/pentara-zadozoz_<version>_<arch>.deb, checked
# with lintian. The package installs the suite into /opt/pentara-zadozoz
# and its menu entries and icons into /usr/share.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh suite
rm -f build/package/*.deb
(cd build && cpack -G DEB >/dev/null)
deb="$(ls build/package/*.deb)"
echo "package.sh: $deb"
# lintian fails on an error; its warnings are listed.
lintian --fail-on error "$deb"
