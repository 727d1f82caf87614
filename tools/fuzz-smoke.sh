#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and ASan and runs each for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/setup.sh
seconds="${1:-5}"
ls tests/fuzz/*.cpp >/dev/null 2>&1 || exit 0
zulauf_configure build-fuzz -DZULAUF_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
targets=()
for src in tests/fuzz/*.cpp; do targets+=("fuzz_$(basename "$src" .cpp)"); done
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]}"
for target in build-fuzz/tests/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus="build-fuzz/corpus/$name"
    mkdir -p "$corpus"
    seeds="tests/fuzz/seeds/${name#fuzz_}"
    [ -d "$seeds" ] || seeds=""
    echo "fuzz smoke: $name (${seconds}s)"
    tools/fuzz-run-one.sh "$target" "$seconds" "build-fuzz/$name.log" "build-fuzz/artifacts/$name" \
        "$corpus" $seeds || {
        tail -40 "build-fuzz/$name.log"; echo "fuzz smoke failed: $name"; exit 1; }
done
