#!/usr/bin/env bash
# Builds the suite with AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer (GCC) into build-sanitize and runs tests there; any
# sanitizer report fails its test.
#   tools/sanitize.sh        the logic and library tests (what CI runs)
#   tools/sanitize.sh all    every test of the suite
set -euo pipefail
cd "$(dirname "$0")/.."

# Tests without windows (label "logic", pz_test(... LOGIC ...)): the
# platform layer, the logic of the subsystems and the shared libraries.
# Building only these keeps the run short.

bash tools/install-deps.sh
werror=OFF
if [ -n "${CI:-}" ] && [ "${CI}" != "false" ]; then werror=ON; fi
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build-sanitize -G Ninja -DPZ_SANITIZE=ON -DPZ_WERROR="$werror" >/dev/null

# A full stack for every allocation, so that the suppressions of
# third-party leaks (tools/lsan.supp) can match frames inside Qt.
export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

if [ "${1:-}" = "all" ]; then
  cmake --build build-sanitize
  ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)"
else
  mapfile -t logic_tests < <(ctest --test-dir build-sanitize -N -L logic | sed -n 's/^ *Test *#[0-9]*: *//p')
  cmake --build build-sanitize --target "${logic_tests[@]}"
  ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)" -L logic
fi
