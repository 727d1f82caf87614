#!/usr/bin/env python3
"""Runs the benchmarks named in bench/targets.tsv and prints every figure against its target.

    tools/benchtargets.py                 # every benchmark program of the table (takes a while)
    tools/benchtargets.py newfile banking # only these programs
    tools/benchtargets.py --build other/build --nice 0

Each program runs once (under nice) with Google Benchmark's JSON output; every row of the table
is then looked up in it: "met" or "missed" for a row with a target, the figure alone for a
"report" row, "not run" when the program is missing or failed. The exit status is 1 when a
target was missed or a program could not run, else 0. The figures are noisy on a busy machine,
which is why ./test.sh does not run this; a missed target belongs in the closing note of the
issue named in its row.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CHECKS = {
    "<=": lambda v, t: v <= t,
    ">=": lambda v, t: v >= t,
    "<": lambda v, t: v < t,
    ">": lambda v, t: v > t,
}


def read_table(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != 7:
                sys.exit(f"{path}:{number}: expected 7 tab-separated fields, found {len(fields)}")
            program, benchmark, counter, check, target, issue, reference = fields
            if check != "report" and check not in CHECKS:
                sys.exit(f"{path}:{number}: unknown check {check!r}")
            rows.append(
                {
                    "program": program,
                    "benchmark": re.compile(benchmark),
                    "counter": counter,
                    "check": check,
                    "target": None if check == "report" else float(target),
                    "issue": issue,
                    "reference": reference,
                }
            )
    return rows


def run_program(build, program, niceness):
    """The benchmark entries of one run of the program, or None when it cannot run."""
    binary = os.path.join(build, "bench", "bench_" + program)
    if not os.access(binary, os.X_OK):
        print(f"  {binary}: not built", file=sys.stderr)
        return None
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        command = [binary, "--benchmark_out=" + out.name, "--benchmark_out_format=json"]
        if niceness:
            command = ["nice", "-n", str(niceness)] + command
        print(f"running bench_{program} ...", file=sys.stderr, flush=True)
        result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if result.returncode != 0:
            print(f"  bench_{program} failed ({result.returncode}): {result.stderr.strip()[-500:]}", file=sys.stderr)
            return None
        with open(out.name, encoding="utf-8") as f:
            data = json.load(f)
    return [b for b in data.get("benchmarks", []) if b.get("run_type", "iteration") == "iteration"]


def plain_name(name):
    """The benchmark's name without the run options Google Benchmark appends ("/iterations:1")."""
    return re.sub(r"/(iterations:\d+|repeats:\d+|threads:\d+|real_time|manual_time)", "", name)


def format_value(value):
    return f"{value:.3g}" if abs(value) < 1000 else f"{value:.0f}"


def evaluate(rows, results):
    """Prints one line per checked figure; returns the counts of met, missed, report and not run."""
    counts = {"met": 0, "missed": 0, "report": 0, "not run": 0}
    for row in rows:
        entries = results.get(row["program"])
        matched = [e for e in entries or [] if row["benchmark"].fullmatch(plain_name(e["name"]))]
        if not matched:
            counts["not run"] += 1
            print(f"{row['program']:<13} {row['benchmark'].pattern:<34} {row['counter']:<30} not run")
            continue
        for entry in matched:
            value = entry.get(row["counter"])
            if value is None:
                verdict = "not run"
                shown = "-"
            elif row["check"] == "report":
                verdict = "report"
                shown = format_value(value)
            else:
                verdict = "met" if CHECKS[row["check"]](value, row["target"]) else "missed"
                shown = f"{format_value(value)} {row['check']} {format_value(row['target'])}"
            counts[verdict] += 1
            issue = f"(issue {row['issue']})" if verdict != "report" else ""
            print(f"{row['program']:<13} {entry['name']:<34} {row['counter']:<30} {shown:<16} {verdict} {issue}")
    return counts


def main():
    parser = argparse.ArgumentParser(description="Benchmarks against their targets (bench/targets.tsv).")
    parser.add_argument("programs", nargs="*", help="only these benchmark programs (names without bench_)")
    parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="the build folder")
    parser.add_argument("--table", default=os.path.join(ROOT, "bench", "targets.tsv"))
    parser.add_argument("--nice", type=int, default=10, help="niceness of the runs (0: none)")
    args = parser.parse_args()

    rows = read_table(args.table)
    if args.programs:
        unknown = set(args.programs) - {r["program"] for r in rows}
        if unknown:
            sys.exit("not in the table: " + ", ".join(sorted(unknown)))
        rows = [r for r in rows if r["program"] in args.programs]
    results = {}
    for program in dict.fromkeys(r["program"] for r in rows):
        results[program] = run_program(args.build, program, args.nice)
    counts = evaluate(rows, results)
    print(", ".join(f"{n} {k}" for k, n in counts.items()))
    return 1 if counts["missed"] or counts["not run"] else 0


if __name__ == "__main__":
    sys.exit(main())
