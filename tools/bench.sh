#!/usr/bin/env bash
# Builds the suite when needed and runs its benchmarks: the renderer against
# QTextDocument and the start-up of acctverify against an empty registered
# dialog, with the ratios at the end. Arguments go to the benchmark program
# (for example --benchmark_filter=Report).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
export QT_QPA_PLATFORM=offscreen LANG=pl_PL.UTF-8 LC_ALL=pl_PL.UTF-8
exec build/bench-bin/pz_bench "$@"
