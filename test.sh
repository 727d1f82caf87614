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
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" --timeout 600
