#!/usr/bin/python3
"""Runs cff-bench-parsers once per text, each in a process of its own, and
merges Google Benchmark's JSON of all of them into one file.

measureParsers.py CFF_BENCH_PARSERS OUT.json

A parser that keeps a token as long as its text asks the C library for fresh
memory or reuses what an earlier benchmark freed, depending on what ran before
it in the process (glibc moves its mmap threshold as blocks are freed). A
process per text gives every text the same history: its own 8 MiB run, then
its 32 MiB run.
"""

import json
import subprocess
import sys


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: measureParsers.py CFF_BENCH_PARSERS OUT.json")
    program, out = sys.argv[1], sys.argv[2]
    listed = subprocess.run([program, "--benchmark_list_tests"], capture_output=True, text=True, check=True)
    texts = []
    for name in listed.stdout.split():
        text = name.rsplit("/", 3)[0]  # drop size/pass/real_time; names hold no regex syntax
        if text not in texts:
            texts.append(text)
    merged = None
    for text in texts:
        print(f"parsers: {text}", file=sys.stderr, flush=True)
        done = subprocess.run(
            [program, f"--benchmark_filter=^{text}/", "--benchmark_repetitions=3",
             "--benchmark_report_aggregates_only=true", "--benchmark_format=json"],
            capture_output=True, text=True, check=True)
        report = json.loads(done.stdout)
        if merged is None:
            merged = report
        else:
            merged["benchmarks"] += report["benchmarks"]
    with open(out, "w", encoding="utf-8") as stream:
        json.dump(merged, stream, indent=1)


if __name__ == "__main__":
    main()
