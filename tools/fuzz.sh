#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz and runs each for a
# given time, several at once.
#   tools/fuzz.sh [seconds per target, default 600] [targets at once] [target ...]
# Inputs found on the way are kept in build-fuzz/corpus/<target> (the seeds
# in tests/fuzz/corpus/<target> are only read); a crash, leak, time-out or
# sanitizer report is saved to build-fuzz/findings/<target>/ and makes the
# script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
cores="$(nproc)"
jobs="${2:-$(( cores > 1 ? cores / 2 : 1 ))}"
shift $(( $# < 2 ? $# : 2 ))
# Every tests/fuzz/fuzz_<name>.cpp is one target.
all=()
for f in tests/fuzz/fuzz_*.cpp; do all+=("$(basename "$f" .cpp)"); done
targets=("$@")
[ "${#targets[@]}" -gt 0 ] || targets=("${all[@]}")

bash tools/install-deps.sh
# The compiler is chosen when the build folder is made.
compiler=()
if [ ! -f build-fuzz/CMakeCache.txt ]; then
  compiler=(-DCMAKE_CXX_COMPILER="$(command -v clang++-14 || command -v clang++)")
fi
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build-fuzz -G Ninja "${compiler[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPZ_FUZZ=ON -DPZ_BUILD_TESTS=OFF -DPZ_WERROR=OFF >/dev/null
cmake --build build-fuzz --target "${targets[@]}"

supp="$PWD/tools/lsan.supp"
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export LSAN_OPTIONS="suppressions=$supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen LANG=pl_PL.UTF-8 LC_ALL=pl_PL.UTF-8

run_one() {
  local t="$1" work="build-fuzz/corpus/$1" found="build-fuzz/findings/$1"
  mkdir -p "$work" "$found"
  # A target's dictionary of the words of its input lies beside its source.
  local dict=()
  [ ! -f "tests/fuzz/$t.dict" ] || dict=(-dict="tests/fuzz/$t.dict")
  # -timeout is libFuzzer's limit on one input, counted on the clock, which
  # a busy machine stretches a hundred times over for a run at low priority.
  # Each target limits every input to a minute of processor time itself
  # (tests/fuzz/FuzzCpuLimit.cpp), which catches an endless loop whatever the
  # load; the clock's limit is left for an input that waits without using
  # the processor, far beyond what a sound input takes on a starved machine.
  if build-fuzz/fuzz-bin/"$t" -max_total_time="$seconds" -timeout=1800 -rss_limit_mb=2048 -max_len=8192 \
       "${dict[@]}" -print_final_stats=1 -artifact_prefix="$found/" "$work" "tests/fuzz/corpus/$t" \
       >"build-fuzz/$t.log" 2>&1; then
    echo "$t: clean after ${seconds}s ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/$t.log" | grep -o '[0-9]*$') runs)"
  else
    echo "$t: FINDING, see build-fuzz/$t.log and $found/"
    tail -n 40 "build-fuzz/$t.log"
    return 1
  fi
}

status=0
pids=()
names=()
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
  run_one "$t" &
  pids+=($!)
  names+=("$t")
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || status=1
done
exit "$status"
