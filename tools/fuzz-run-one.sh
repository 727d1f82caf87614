#!/usr/bin/env bash
# Runs one fuzz target for the smoke: fuzz-run-one.sh <target> <seconds> <log> <artifacts> [corpus...]
#
# LeakSanitizer's leak check at the end of a run stops every thread from a tracer of its own; on
# some kernels that tracer itself crashes now and then ("Tracer caught signal 11 ... LeakSanitizer
# has encountered a fatal error"). libFuzzer then writes the input it last ran as a crash, although
# no input found anything. Such a run, and only such a run, is run once more and said so; a crash,
# a leak, a time-out or running out of memory that the target's input caused fails at once.
# Crash files go below <artifacts>, never into the folder the smoke is started from.
set -uo pipefail
target="$1" seconds="$2" log="$3" artifacts="$4"
shift 4

# What a finding of the target's own prints; a sanitizer's fatal error beside any of these is one.
findings='ERROR: AddressSanitizer|ERROR: LeakSanitizer: detected memory leaks|ERROR: UndefinedBehaviorSanitizer|runtime error:|ERROR: libFuzzer: (timeout|out-of-memory|deadly signal|fuzz target exited)|ERROR: libFuzzer: malloc'
tracer_crash='LeakSanitizer has encountered a fatal error'

run() {
    "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
        -artifact_prefix="$artifacts/" "$@" >"$log" 2>&1
}

mkdir -p "$artifacts"
for attempt in 1 2; do
    run "$@" && exit 0
    status=$?
    if [ "$attempt" = 1 ] && grep -q "$tracer_crash" "$log" && ! grep -Eq "$findings" "$log"; then
        echo "fuzz smoke: $(basename "$target") ended with the leak checker's own fatal error" \
            "and no finding; running it once more"
        mv "$log" "$log.first"
        continue
    fi
    exit "$status"
done
