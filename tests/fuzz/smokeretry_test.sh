#!/usr/bin/env bash
# The fuzz smoke's runner against stand-in targets that end as real targets do: a run that ends
# with the leak checker's own fatal error and no finding runs once more; every finding fails at once.
set -uo pipefail
runner="$1/tools/fuzz-run-one.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tracer='Tracer caught signal 11: addr=0x0 pc=0x4a sp=0x7f
==42==LeakSanitizer has encountered a fatal error.
==42==HINT: For debugging, try setting environment variable LSAN_OPTIONS=verbosity=1:log_threads=1'
asan='==42==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x602'
leak='==42==ERROR: LeakSanitizer: detected memory leaks'
timeout='==42== ERROR: libFuzzer: timeout after 10 seconds'
signal='==42== ERROR: libFuzzer: deadly signal'
clean='Done 237161 runs in 5 second(s)'

# A stand-in target: its n-th run prints run<n>.out and ends with the code in run<n>.rc; it
# writes a crash file where libFuzzer would, below the artifact prefix it is given.
make_target() {
    local dir="$1"
    cat >"$dir/target" <<'EOS'
#!/usr/bin/env bash
dir=$(dirname "$0")
n=$(( $(cat "$dir/runs" 2>/dev/null || echo 0) + 1 ))
echo "$n" >"$dir/runs"
prefix=./
for arg; do case "$arg" in -artifact_prefix=*) prefix="${arg#-artifact_prefix=}";; esac; done
cat "$dir/run$n.out"
rc=$(cat "$dir/run$n.rc")
[ "$rc" = 0 ] || : >"${prefix}crash-da39a3ee"
exit "$rc"
EOS
    chmod +x "$dir/target"
}

failures=0
# name | first run's output | its code | second run's output | its code | expected code | expected runs
check() {
    local name="$1" out1="$2" rc1="$3" out2="$4" rc2="$5" want_rc="$6" want_runs="$7"
    local dir="$work/$name"
    mkdir -p "$dir/cwd"
    make_target "$dir"
    printf '%s\n' "$out1" >"$dir/run1.out"; echo "$rc1" >"$dir/run1.rc"
    printf '%s\n' "$out2" >"$dir/run2.out"; echo "$rc2" >"$dir/run2.rc"
    local said rc runs
    said=$(cd "$dir/cwd" && "$runner" "$dir/target" 1 "$dir/log" "$dir/artifacts" "$dir/corpus")
    rc=$?
    runs=$(cat "$dir/runs")
    local problem=""
    [ "$rc" = "$want_rc" ] || problem+=" exit $rc, expected $want_rc;"
    [ "$runs" = "$want_runs" ] || problem+=" $runs runs, expected $want_runs;"
    if [ "$want_runs" = 2 ] && ! grep -q "running it once more" <<<"$said"; then
        problem+=" the second run was not said;"
    fi
    if [ -n "$(ls -A "$dir/cwd")" ]; then problem+=" a file was left where the smoke started;"; fi
    if [ "$rc1" != 0 ] && ! ls "$dir/artifacts"/crash-* >/dev/null 2>&1; then
        problem+=" the crash file is not below the artifacts folder;"
    fi
    if [ -n "$problem" ]; then echo "FAIL $name:$problem"; failures=$((failures + 1)); else echo "ok   $name"; fi
}

check clean_run              "$clean"            0 ""                 0 0 1
check tracer_then_clean      "$clean
$tracer"                                         1 "$clean"           0 0 2
check tracer_twice           "$tracer"           1 "$tracer"          1 1 2
check tracer_then_finding    "$tracer"           1 "$asan"            1 1 2
check tracer_beside_asan     "$asan
$tracer"                                         1 "$clean"           0 1 1
check tracer_beside_leak     "$leak
$tracer"                                         1 "$clean"           0 1 1
check memory_error           "$asan"             1 "$clean"           0 1 1
check leak                   "$leak"             1 "$clean"           0 1 1
check timeout                "$timeout"          70 "$clean"          0 70 1
check real_crash             "$signal"           1 "$clean"           0 1 1

[ "$failures" = 0 ] || { echo "$failures case(s) failed"; exit 1; }
