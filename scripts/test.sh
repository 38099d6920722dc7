#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then a short run of
# every fuzz target (INKFARN_FUZZ_SECONDS per target, 10 by default; 0 skips
# it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
# The web engine's sandbox cannot run as root (CI): switch it off only then.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
(
  cd "$BUILD_DIR"
  # Every test runs once: a test that fails only now and then is a fault to
  # mend, not to run again until it passes.
  ctest --output-on-failure -j"$(nproc)"
)
# The clang build of the targets takes about 2 minutes on two cores from an
# empty compiler cache (13 s from a warm one); the runs take the seconds set.
FUZZ_SECONDS=${INKFARN_FUZZ_SECONDS:-10}
if [ "$FUZZ_SECONDS" -gt 0 ]; then
  JOBS=$(nproc) bash scripts/fuzz.sh "$FUZZ_SECONDS"
fi
