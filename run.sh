#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it in $ZULAUF_HOME.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"
. tools/setup.sh
zulauf_install_packages tools/packages.txt
zulauf_configure build
cmake --build build -j "$(nproc)" --target zulauf3
home="${ZULAUF_HOME:-$HOME/.local/share/zulauf3}"
mkdir -p "$home"
cd "$home"
exec "$here/build/app/zulauf3" "$@"
