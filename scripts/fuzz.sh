#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer on) into build-fuzz/ and runs each for a while.
#   scripts/fuzz.sh [seconds per target, default 30] [target ...]
# New inputs go to build-fuzz/found/<target>/ (copy the interesting ones into
# fuzz/corpus/<target>/); a crash leaves its input in build-fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET=${1:-30}
shift || true
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=(fuzz_reply fuzz_booktext fuzz_serviceform fuzz_launch fuzz_httprequest fuzz_gamemsg fuzz_changelist)
BUILD_DIR=${BUILD_DIR:-build-fuzz}
JOBS=${JOBS:-3}
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DINKFARN_BUILD_FUZZ=ON -DINKFARN_BUILD_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
fi
cmake --build "$BUILD_DIR" --target "${TARGETS[@]}" -- -j"$JOBS"
# Slow unwinding at allocation lets a leak report name the library function
# it happened in (fuzz/lsan.supp names one inside Qt's JSON parser).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1:fast_unwind_on_malloc=0}
# The client's targets suppress a leak inside Qt's JSON parser
# (fuzz/lsan.supp); the local service's do not: it refuses the JSON that
# would cause it.
CLIENT_LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/fuzz/lsan.supp}
SERVICE_LSAN_OPTIONS=${LSAN_OPTIONS:-}
# The parsers' debug lines would cost more than the parsing.
export QT_LOGGING_RULES=${QT_LOGGING_RULES:-"*.debug=false;*.info=false"}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
status=0
for target in "${TARGETS[@]}"; do
  mkdir -p "$BUILD_DIR/found/$target" "$BUILD_DIR/crashes"
  dict=()
  # fuzz_<name> reads fuzz/<name>.dict when there is one.
  [ -f "fuzz/${target#fuzz_}.dict" ] && dict=(-dict="fuzz/${target#fuzz_}.dict")
  case "$target" in
    fuzz_serviceform|fuzz_httprequest) export LSAN_OPTIONS=$SERVICE_LSAN_OPTIONS ;;
    *) export LSAN_OPTIONS=$CLIENT_LSAN_OPTIONS ;;
  esac
  echo "== $target: ${SECONDS_PER_TARGET}s"
  if ! "$BUILD_DIR/bin/$target" "${dict[@]}" -max_total_time="$SECONDS_PER_TARGET" \
      -timeout=1 -rss_limit_mb=512 -print_final_stats=1 \
      -artifact_prefix="$BUILD_DIR/crashes/$target-" \
      "$BUILD_DIR/found/$target" "fuzz/corpus/$target" 2>"$BUILD_DIR/$target.log"; then
    echo "$target FAILED: see $BUILD_DIR/$target.log and $BUILD_DIR/crashes/"
    status=1
  fi
  grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$BUILD_DIR/$target.log" || true
done
exit $status
