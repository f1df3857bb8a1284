#!/usr/bin/env bash
# Installs what is missing, builds the suite and starts its launcher.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
exec build/suite/Programs/launchpad
