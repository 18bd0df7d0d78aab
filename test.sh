#!/usr/bin/env bash
# Installs what is missing, builds the test build (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
BUILD=${QVR_TEST_BUILD:-build-test}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DQVR_SANITIZE=ON -DQVR_TESTS=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" >/dev/null
cmake --build "$BUILD" -j"${QVR_JOBS:-$(nproc)}"
# The whole suite (no test selected) also checks that clang compiles every source.
if [ $# -eq 0 ]; then ./scripts/clang-check.sh; fi
# A private German locale (comma as the decimal mark), so the tests can show that numbers in
# files are read the same whatever the user's locale, without changing the machine's locales.
if [ ! -d "$BUILD/locale/de_DE.UTF-8" ] && command -v localedef >/dev/null 2>&1; then
  mkdir -p "$BUILD/locale"
  localedef -i de_DE -f UTF-8 "$BUILD/locale/de_DE.UTF-8" >/dev/null 2>&1 || true
fi
export LOCPATH="$(cd "$BUILD" && pwd)/locale"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$BUILD"
ctest --output-on-failure -j"${QVR_JOBS:-$(nproc)}" "$@"
