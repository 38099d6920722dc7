#!/usr/bin/env bash
# Builds the core, jobs and local service tests with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ and runs them; any report
# fails the run.  scripts/sanitize.sh [ctest regular expression]
set -euo pipefail
cd "$(dirname "$0")/.."
# Default: the store, the service client, the jobs (book jobs, sign-in,
# synchronisation, import, names, competition), the local service and the
# fuzz corpus replays.
PATTERN=${1:-'^(tests_db_|tests_remote_|tests_jobs|fuzz_|tests_bookjobs|tests_sync_|tests_competition_(imclient|manager|play)$|tests_competitionservice|tests_import|tests_randomnames|tests_localservice|localservice_|tests_common|tests_foundations)'}
# Valgrind cannot run a program built with AddressSanitizer; the crash-dump
# test's helper crashes on purpose, which the sanitizers stop before the
# dump writer sees it.
EXCLUDE='(_memcheck|_valgrind|^tests_log)$'
BUILD_DIR=${BUILD_DIR:-build-asan}
JOBS=${JOBS:-3}
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
fi
# Only the programs the chosen tests run (and the local service they talk to).
# (A test that runs a script names no program.)
mapfile -t names < <(cd "$BUILD_DIR" && ctest -N -R "$PATTERN" -E "$EXCLUDE" | sed -n 's/^ *Test *#[0-9]*: \([^ ]*\).*/\1/p' | sed 's/_corpus$//')
targets=()
for name in "${names[@]}"; do
  ninja -C "$BUILD_DIR" -t query "$name" >/dev/null 2>&1 && targets+=("$name")
done
if [ "$PATTERN" = . ]; then
  cmake --build "$BUILD_DIR" -- -j"$JOBS"  # every test: every program
else
  cmake --build "$BUILD_DIR" --target InkfarnLocalService "${targets[@]}" -- -j"$JOBS"
fi
# Qt keeps a few allocations for the process's life: leaks are not checked
# here (the fuzz runs check them); every other report stops the test.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:halt_on_error=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$BUILD_DIR"
QTWEBENGINE_DISABLE_SANDBOX=1 ctest -R "$PATTERN" -E "$EXCLUDE" --output-on-failure -j2 --timeout 900
