#!/usr/bin/env bash
# Installs what is missing and builds the suite into build/suite: with no
# argument everything (the tests and benchmarks too),
# otherwise the targets named (`suite`: the twelve programs and the
# libraries they load).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
werror=OFF
if [ -n "${CI:-}" ] && [ "${CI}" != "false" ]; then werror=ON; fi
# Compiler cache entries are shared between checkouts in different folders.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja -DPZ_WERROR="$werror" >/dev/null
if [ "$#" -gt 0 ]; then
  cmake --build build --target "$@"
else
  cmake --build build
fi
