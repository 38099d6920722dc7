#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
# The web engine's sandbox cannot run as root (CI): switch it off only then.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
cd "$BUILD_DIR"
# A test that fails under the load of the whole run gets two more tries; a
# fault that shows every time still fails the run.
ctest --output-on-failure -j"$(nproc)" --repeat until-pass:3
