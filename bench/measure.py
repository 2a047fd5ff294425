#!/usr/bin/python3
"""Runs the end-to-end measurements of bench/run and writes them as JSON.

measure.py --cases CASES.jsonl --bin DIR --out RESULTS.json [--rounds N]
           --revision LABEL PLUGIN CFF_MODEL [--revision LABEL PLUGIN CFF_MODEL]

CASES.jsonl is what cff-bench-cases prints; DIR holds the measuring programs.
Each measurement is a process of its own (cff-bench-build for the plug-in in a
host, cff-bench-command for cff-model, cff-bench-floor for the HDF5 floor),
run warm and cold. With two revisions, the two run one after the other for
every case and mode, in an order that alternates from round to round, so that
a drift of the machine moves both alike.
"""

import argparse
import json
import subprocess
import sys

# The modes each group of cases is measured in. The example and the
# scaling cases are measured warm only: a sparse file's hole is not on disk,
# and the scaling cases measure the reader's work per zone.
MODES = {"real": ["warm", "cold"], "example": ["warm"], "scaling": ["warm"]}
# The tools each group is built with; the floor is measured once, it does not
# depend on a revision.
TOOLS = {"real": ["build", "cff-model"], "example": ["build", "cff-model"], "scaling": ["build"]}


def run_json(command):
    """Runs a measuring program and returns its JSON object, or an error."""
    done = subprocess.run(command, capture_output=True, text=True, check=False)
    if done.returncode != 0:
        return {"error": (done.stderr.strip() or f"exit status {done.returncode}").splitlines()[-1]}
    return json.loads(done.stdout)


def run_flags(case, mode):
    flags = ["--cold"] if mode == "cold" else []
    # A revision that reads the whole file takes 15 s or more on the sparse
    # example: one run without a warm-up, whose one-time costs of a few
    # milliseconds only count against the target of 0.5 s.
    if case["hole_bytes"]:
        flags += ["--no-warm-up", "--max-runs=1"]
    return flags


def measure(bin_dir, case, tool, mode, revision):
    path = case["path"]
    flags = run_flags(case, mode)
    if tool == "build":
        command = [f"{bin_dir}/cff-bench-build", *flags, path, revision["plugin"]]
    elif tool == "cff-model":
        command = [f"{bin_dir}/cff-bench-command", *flags, path, "--", revision["cff_model"], path]
    else:
        command = [f"{bin_dir}/cff-bench-floor", *flags, path]
    result = run_json(command)
    result.update(case=case["name"], tool=tool, mode=mode, revision=revision["label"] if revision else None)
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cases", required=True)
    parser.add_argument("--bin", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--revision", nargs=3, action="append", required=True,
                        metavar=("LABEL", "PLUGIN", "CFF_MODEL"))
    args = parser.parse_args()
    with open(args.cases, encoding="utf-8") as stream:
        cases = [json.loads(line) for line in stream if line.strip()]
    revisions = [{"label": label, "plugin": plugin, "cff_model": cff_model}
                 for label, plugin, cff_model in args.revision]

    runs = []
    for round_index in range(args.rounds):
        order = revisions if round_index % 2 == 0 else list(reversed(revisions))
        for case in cases:
            print(f"round {round_index + 1}/{args.rounds}: {case['name']}", file=sys.stderr, flush=True)
            for mode in MODES[case["group"]]:
                for tool in TOOLS[case["group"]]:
                    for revision in order:
                        runs.append(measure(args.bin, case, tool, mode, revision))
                runs.append(measure(args.bin, case, "floor", mode, None))

    with open(args.out, "w", encoding="utf-8") as stream:
        json.dump({"revisions": revisions, "cases": cases, "runs": runs}, stream, indent=1)


if __name__ == "__main__":
    main()
