#!/usr/bin/python3
"""Prints the figures of one bench run as a table.

printTable.py RESULTS.json PEAK.jsonl

RESULTS.json is Google Benchmark's output of cff-bench; PEAK.jsonl holds one
JSON object per line from cff-bench-peak. Ratios are times against the floor
measured in the same run: 1.0 is as fast as the floor, 2.0 takes twice as long.
"""

import json
import sys

MIB = 1024 * 1024


def load_runs(path):
    """Benchmark name -> entry; the median when repetitions were run."""
    with open(path, encoding="utf-8") as stream:
        entries = json.load(stream)["benchmarks"]
    runs = {}
    for entry in entries:
        if entry.get("error_occurred"):
            runs[base_name(entry)] = entry
            continue
        if entry.get("run_type") == "aggregate" and entry.get("aggregate_name") != "median":
            continue
        name = base_name(entry)
        if entry.get("run_type") == "aggregate" or name not in runs:
            runs[name] = entry
    return runs


def base_name(entry):
    name = entry.get("run_name", entry["name"])
    return name[: -len("/real_time")] if name.endswith("/real_time") else name


def seconds(entry):
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[entry["time_unit"]]
    return entry["real_time"] * scale


def mib_per_s(entry):
    return entry["bytes_per_second"] / MIB


def failed(entry):
    return entry is None or entry.get("error_occurred")


# Throughput targets of the parsers, in bytes per second, by the start of
# the benchmark's name. The scan into the ordered set (dual-cell-zones-set/) is
# shown for comparison: the build no longer runs it, so it has no target.
PARSER_TARGETS = {"catalogue/": 1e9, "splitter/": 500e6, "dual-cell-zones/": 1e9, "record69/": 4e9}


def parser_verdict(kind, entry):
    for prefix, target in PARSER_TARGETS.items():
        if kind.startswith(prefix):
            met = entry["bytes_per_second"] >= target
            return f">={target / 1e9:g} GB/s " + ("met" if met else "no")
    return ""


def parser_rows(runs):
    print("Parsers (ratio = parse time / memchr time over the same text; find = string_view::find of the opener)")
    print(f"{'benchmark':34} {'size':>9} {'MiB/s':>9} {'memchr MiB/s':>13} {'find MiB/s':>11} {'ratio':>8} "
          f"{'target':>18}")
    per_byte = {}
    for name, entry in runs.items():
        if not name.endswith("/parse"):
            continue
        stem = name[: -len("/parse")]
        kind, _, size = stem.rpartition("/")
        floor = runs.get(stem + "/memchr")
        find = runs.get(stem + "/find")
        if failed(entry) or failed(floor) or failed(find):
            broken = next(e for e in (entry, floor, find) if failed(e)) or {}
            print(f"{kind:34} {size:>9} {'error: ' + broken.get('error_message', 'missing'):>30}")
            continue
        ratio = seconds(entry) / seconds(floor)
        print(f"{kind:34} {size:>9} {mib_per_s(entry):9.0f} {mib_per_s(floor):13.0f} {mib_per_s(find):11.0f} "
              f"{ratio:8.1f} {parser_verdict(kind, entry):>18}")
        per_byte.setdefault(kind, []).append((entry["text_bytes"], seconds(entry) / entry["text_bytes"]))
    print()
    print("Parser growth (time per byte at the largest text / at the smallest)")
    for kind, points in per_byte.items():
        if len(points) > 1:
            points.sort()
            print(f"{kind:34} {points[-1][1] / points[0][1]:8.2f}")


# Build / floor targets by string form, at 100,000 zones and more.
RATIO_TARGETS = {"vlen": 1.3, "fixed": 2.5}


def end_to_end_rows(runs):
    print()
    print("End to end (buildModel into a counting sink / HDF5 C API floor reading the same data)")
    print(f"{'strings':>8} {'zones':>8} {'file MiB':>9} {'build ms':>9} {'floor ms':>9} {'ratio':>8} {'target':>7}")
    by_form = {}
    for name, entry in runs.items():
        if not (name.startswith("e2e/") and name.endswith("/build")):
            continue
        form = name.split("/")[1]
        floor = runs.get(name[: -len("/build")] + "/floor")
        if failed(entry) or failed(floor):
            print(f"{name:30} error: {(entry or floor).get('error_message', 'missing')}")
            continue
        zones = int(entry["zones"])
        ratio = seconds(entry) / seconds(floor)
        target = RATIO_TARGETS.get(form) if zones >= 100000 else None
        verdict = "" if target is None else (f"<={target}" + (" met" if ratio <= target else " no"))
        print(f"{form:>8} {zones:8d} {entry['file_bytes'] / MIB:9.1f} {seconds(entry) * 1e3:9.2f} "
              f"{seconds(floor) * 1e3:9.2f} {ratio:8.2f} {verdict:>7}")
        by_form.setdefault(form, {})[zones] = seconds(entry)
    for form, times in by_form.items():
        for small, large in ((10000, 100000), (10000, 1000000)):
            if small in times and large in times:
                growth = (times[large] / large) / (times[small] / small)
                verdict = "met" if growth <= 1.2 else "no"
                print(f"{form}: time per zone {large:,} / {small:,} zones x{growth:.2f} (target <= 1.2: {verdict})")


def peak_rows(path):
    print()
    print("Peak memory of one build (cff-bench-peak, getrusage)")
    print(f"{'case':>14} {'peak MiB':>9} {'growth MiB':>11} {'file MiB':>9} {'block MiB':>10} {'tables MiB':>11} "
          f"{'growth/(block+tables)':>22} {'growth/file':>12} {'peak/file':>10}")
    with open(path, encoding="utf-8") as stream:
        for line in stream:
            if not line.strip():
                continue
            peak = json.loads(line)
            growth = peak["peak_rss_bytes"] - peak["rss_before_bytes"]
            need = peak["largest_block_bytes"] + peak["zone_table_bytes"]
            stem = peak["file"].rsplit("/", 1)[-1].removesuffix(".h5")
            zones = "-".join(stem.split("-")[2:])
            print(f"{zones:>14} {peak['peak_rss_bytes'] / MIB:9.1f} {growth / MIB:11.1f} "
                  f"{peak['file_bytes'] / MIB:9.1f} {peak['largest_block_bytes'] / MIB:10.1f} "
                  f"{peak['zone_table_bytes'] / MIB:11.1f} {growth / need:22.2f} {growth / peak['file_bytes']:12.2f} "
                  f"{peak['peak_rss_bytes'] / peak['file_bytes']:10.2f}")


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: printTable.py RESULTS.json PEAK.jsonl")
    runs = load_runs(sys.argv[1])
    parser_rows(runs)
    end_to_end_rows(runs)
    peak_rows(sys.argv[2])


if __name__ == "__main__":
    main()
