#!/usr/bin/env bash
# Builds the suite when needed and runs its benchmarks: the renderer against
# QTextDocument, and the start-up of every program of the suite against a
# dialog with a calculator's controls and text, each to the first paint of
# its window, with the ratios at the end. Arguments go to the benchmark
# program; --benchmark_filter=Startup/acctverify, for example, runs the
# start-up of acctverify alone, --benchmark_filter=Report the renderer's
# report pages.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
export QT_QPA_PLATFORM=offscreen LANG=pl_PL.UTF-8 LC_ALL=pl_PL.UTF-8
exec build/bench-bin/pz_bench "$@"
