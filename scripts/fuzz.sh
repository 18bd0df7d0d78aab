#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (AddressSanitizer and UndefinedBehavior-
# Sanitizer on) and runs one target.
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options ...]
# TARGET is a file name in fuzz/ without "_fuzz.cpp" (template, gif, png, jpeg, bmp,
# options, katalog, design, project, page, final, language, request, accounts, dbf, xlsx,
# workbookxml, xls, postpro, report, multiproject, groups, classes, ranges, protected).
# Undefined behaviour ends a run as a crash does. The run starts from the target's seed corpus
# and its kept regression inputs; new inputs and anything that crashes, leaks or runs out
# of memory land in build-fuzz/fuzz-work/TARGET/. An input that found a fault goes into
# fuzz/regressions/TARGET/ once the fault is mended, so ./test.sh replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer options ...]" >&2
  exit 2
fi
TARGET=$1
SECONDS_TO_RUN=$2
shift 2
if [ ! -f "fuzz/${TARGET}_fuzz.cpp" ]; then
  echo "no fuzz target named $TARGET (see fuzz/*_fuzz.cpp)" >&2
  exit 2
fi
./scripts/deps.sh
BUILD=${QVR_FUZZ_BUILD:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQVR_FUZZ=ON \
  -DQVR_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target "fuzz_${TARGET}" -j"${QVR_JOBS:-$(nproc)}"
WORK="$BUILD/fuzz-work/$TARGET"
mkdir -p "$WORK/corpus" "$WORK/found" "$WORK/tmp"
for d in "fuzz/corpus/$TARGET" "fuzz/regressions/$TARGET"; do
  [ -d "$d" ] && cp -n "$d"/* "$WORK/corpus/" 2>/dev/null || true
done
export QT_QPA_PLATFORM=offscreen TMPDIR="$PWD/$WORK/tmp" QVR_HOME="$PWD/$WORK/home"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
exec "$BUILD/bin/fuzz_${TARGET}" "$WORK/corpus" -max_total_time="$SECONDS_TO_RUN" \
  -rss_limit_mb=4096 -artifact_prefix="$WORK/found/" -print_final_stats=1 "$@"
