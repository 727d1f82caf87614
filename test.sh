#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; prints the test summary.
set -euo pipefail
cd "$(dirname "$0")"
. tools/setup.sh
zulauf_install_packages tools/packages.txt

jobs=$(nproc)
zulauf_configure build
cmake --build build -j "$jobs"

# The fuzz targets get a short smoke run of a few seconds each (ZULAUF_FUZZ_SECONDS, 0 skips).
if [ "${ZULAUF_FUZZ_SECONDS:-5}" != 0 ]; then
    tools/fuzz-smoke.sh "${ZULAUF_FUZZ_SECONDS:-5}"
fi

cd build
# Most tests wait (for a display, a window manager, a server, a child process), so ctest runs two
# more than there are cores.
tests=$((jobs + 2))
# Only the "ui" tests (the program on displays with a window manager) get one second run of what
# failed, for a window manager or X server that lagged on a loaded machine; it is reported.
if QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$tests" --timeout 600; then exit 0; fi
failed=$(sed 's/^[0-9]*://' Testing/Temporary/LastTestsFailed.log)
ui=$(ctest -N -L '^ui$' | sed -n 's/^ *Test *#[0-9]*: //p')
if [ -n "$(comm -23 <(sort <<<"$failed") <(sort <<<"$ui"))" ]; then exit 1; fi
echo "Second run of the failed ui tests:"
echo "$failed"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --rerun-failed --timeout 600
