#!/usr/bin/env bash
# Installs what is missing, builds what the suite needs to run (the twelve
# programs and the libraries they load, not the tests) and starts its
# launcher.
set -euo pipefail
cd "$(dirname "$0")/.."
say() { printf 'run.sh: %s\n' "$*"; }
say "installing the system packages that are missing (tools/install-deps.sh; none when all are there)"
say "then building the twelve programs and their libraries into build/suite/"
say "(a first build compiles 217 files: about 4 minutes on two cores; later ones only what changed)"
bash tools/build.sh suite
say "starting launchpad: build/suite/Programs/launchpad"
exec build/suite/Programs/launchpad
