#!/usr/bin/env bash
# Installs what is missing, builds the release build and reads the bundled sample batch
# with qvrX, then prints the catalogue it wrote.
#   ./run.sh          headless: qvrX <template> xc, then the catalogue on standard output
#   ./run.sh --gui    opens the qvrX window on the sample and extracts it there
# The sample is copied into the build folder first, so the repository stays clean.
set -euo pipefail
cd "$(dirname "$0")"

GUI=0
for a in "$@"; do
  case "$a" in
    --gui) GUI=1 ;;
    *) echo "usage: ./run.sh [--gui]" >&2; exit 2 ;;
  esac
done

./scripts/deps.sh
BUILD=build-release
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DQVR_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j"${QVR_JOBS:-4}" --target qvrX

WORK="$PWD/$BUILD/sample"
rm -rf "$WORK"
mkdir -p "$WORK"
cp -r samples/exam.qvr samples/exam "$WORK/"
TEMPLATE="$WORK/exam.qvr"
QVRX="$PWD/$BUILD/bin/qvrX"

if [ "$GUI" -eq 1 ]; then
  exec "$QVRX" "$TEMPLATE" x
fi

QT_QPA_PLATFORM=offscreen "$QVRX" "$TEMPLATE" xc
echo "--- $WORK/exam/katalog.txt"
tr -d '\r' < "$WORK/exam/katalog.txt"
echo "--- $WORK/exam/Full_katalog.txt"
tr -d '\r' < "$WORK/exam/Full_katalog.txt"
