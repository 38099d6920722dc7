#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
# The web engine's sandbox cannot run as root (CI): switch it off only then.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
cd "$BUILD_DIR"
# Every test runs once: a test that fails only now and then is a fault to
# mend, not to run again until it passes.
ctest --output-on-failure -j"$(nproc)"
