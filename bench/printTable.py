#!/usr/bin/python3
"""Prints the figures of one bench run as tables, with the targets as ratios.

printTable.py RESULTS.json [PARSERS.json]

RESULTS.json is what measure.py writes; PARSERS.json is Google Benchmark's
output of cff-bench-parsers. A time is the lowest of the per-process medians
of one case, tool, mode and revision in this run (one process per round); a
byte count is the median of all its runs.
"""

import json
import statistics
import sys

KIB = 1024
MIB = 1024 * 1024
MS = 1e-3

# Targets.
MESH_BYTES_FACTOR, MESH_BYTES_EXTRA = 2, 4 * MIB     # bytes with a mesh <= 2 x without + 4 MiB
MESH_TIME_FACTOR, MESH_TIME_EXTRA = 1.10, 5 * MS      # time with a mesh <= 1.1 x without + 5 ms
SPARSE_EXTRA = 0.5                                    # the sparse example within 0.5 s of the example
AGAINST_REAL = 1.10                                   # real shapes within 10 % of the other revision
AGAINST_SCALING = 2.0                                 # large cases within 2 x of the other revision
PER_ZONE_GROWTH = 1.20                                # time per zone at 1e6 zones <= 1.2 x that at 1e4
PARSER_BYTES_PER_S = 300e6                            # every parser on the bench texts
PARSER_GROWTH = 2.0                                   # time per byte 32 MiB / 8 MiB (quadratic gives 4)

TOOL_NAMES = {"build": "host", "cff-model": "cff-model", "floor": "floor"}


def verdict(ok):
    return "met" if ok else "NO"


class Figures:
    """Medians of the runs by (case, tool, mode, revision)."""

    def __init__(self, results):
        self.revisions = [r["label"] for r in results["revisions"]]
        self.cases = results["cases"]
        self.runs = {}
        self.errors = {}
        for run in results["runs"]:
            key = (run["case"], run["tool"], run["mode"], run["revision"])
            if "error" in run:
                self.errors[key] = run["error"]
            else:
                self.runs.setdefault(key, []).append(run)

    def _all(self, key, field):
        return [value for run in self.runs.get(key, []) for value in run.get(field, [])]

    def median(self, field, case, tool, mode, revision=None):
        values = self._all((case, tool, mode, revision), field)
        return statistics.median(values) if values else None

    def seconds(self, case, tool, mode, revision=None):
        """The lowest of the processes' median times: other work on the
        machine only ever slows a process down, and it slows some processes
        throughout, so the least disturbed process is the best estimate."""
        medians = [statistics.median(run["seconds"]) for run in self.runs.get((case, tool, mode, revision), [])]
        return min(medians) if medians else None

    def bytes(self, case, tool, mode, revision=None):
        return self.median("bytes", case, tool, mode, revision)

    def model(self, case, revision):
        runs = self.runs.get((case, "build", "warm", revision), [])
        if not runs:
            return None
        run = runs[0]
        return tuple(run[k] for k in ("zones", "marked_zones", "pairs", "links", "checksum"))

    def group(self, name):
        return [case for case in self.cases if case["group"] == name]


def ms(value):
    return "-" if value is None else f"{value / MS:.2f}"


def kib(value):
    return "-" if value is None else f"{value / KIB:,.1f}"


def ratio(a, b):
    return None if a is None or b is None or b == 0 else a / b


def fmt(value, digits=2):
    return "-" if value is None else f"{value:.{digits}f}"


def print_errors(figures):
    for (case, tool, mode, revision), error in sorted(figures.errors.items(), key=str):
        print(f"ERROR {case} {TOOL_NAMES[tool]} {mode} {revision or ''}: {error}")


def real_tables(figures, revision):
    cases = figures.group("real") + figures.group("example")
    print(f"Bytes read (KiB): rchar of the process, warm; disk: read_bytes of a cold run; revision {revision}")
    print(f"{'case':34} {'file MiB':>9} | {'host':>11} {'host disk':>11} | {'cff-model':>11} {'disk':>11} | "
          f"{'floor':>9} {'disk':>9}")
    for case in cases:
        name = case["name"]
        cells = []
        for tool, who in (("build", revision), ("cff-model", revision), ("floor", None)):
            cells.append(kib(figures.bytes(name, tool, "warm", who)))
            cells.append(kib(figures.median("storage_bytes", name, tool, "cold", who)))
        print(f"{name:34} {case['file_bytes'] / MIB:9.1f} | {cells[0]:>11} {cells[1]:>11} | {cells[2]:>11} "
              f"{cells[3]:>11} | {cells[4]:>9} {cells[5]:>9}")
    print()
    print(f"Times (ms, lowest per-process median; cold: the file's pages dropped before each run), revision {revision}")
    print(f"{'case':34} | {'host warm':>9} {'cold':>8} | {'cff-model':>9} {'cold':>8} | {'floor':>7} {'cold':>7} | "
          f"{'host/floor':>10} {'cold':>6}")
    for case in cases:
        name = case["name"]
        host_warm = figures.seconds(name, "build", "warm", revision)
        host_cold = figures.seconds(name, "build", "cold", revision)
        floor_warm = figures.seconds(name, "floor", "warm")
        floor_cold = figures.seconds(name, "floor", "cold")
        model_warm = figures.seconds(name, "cff-model", "warm", revision)
        model_cold = figures.seconds(name, "cff-model", "cold", revision)
        print(f"{name:34} | {ms(host_warm):>9} {ms(host_cold):>8} | {ms(model_warm):>9} {ms(model_cold):>8} | "
              f"{ms(floor_warm):>7} {ms(floor_cold):>7} | "
              f"{fmt(ratio(host_warm, floor_warm)):>10} {fmt(ratio(host_cold, floor_cold)):>6}")
    print()


def mesh_targets(figures, revision):
    print(f"Targets: a mesh costs nothing, revision {revision}")
    print(f"  bytes: with mesh / (2 x without + 4 MiB) <= 1;  time: with mesh / without, "
          f"bound {MESH_TIME_FACTOR} x without + 5 ms")
    print(f"{'case':34} {'tool':>9} | {'bytes':>6} {'':>4} | {'warm x':>7} {'':>4} | {'cold x':>7} {'':>4}")
    real = figures.group("real")
    for case in real:
        if not case["mesh_bytes"]:
            continue
        bare = f"real/{case['zones']}/no-mesh"
        for tool in ("build", "cff-model"):
            name = case["name"]
            bytes_mesh = figures.bytes(name, tool, "warm", revision)
            bytes_bare = figures.bytes(bare, tool, "warm", revision)
            bound = None if bytes_bare is None else MESH_BYTES_FACTOR * bytes_bare + MESH_BYTES_EXTRA
            cells = [fmt(ratio(bytes_mesh, bound)), verdict(bytes_mesh is not None and bound is not None
                                                            and bytes_mesh <= bound)]
            for mode in ("warm", "cold"):
                with_mesh = figures.seconds(name, tool, mode, revision)
                without = figures.seconds(bare, tool, mode, revision)
                ok = with_mesh is not None and without is not None and \
                    with_mesh <= MESH_TIME_FACTOR * without + MESH_TIME_EXTRA
                cells += [fmt(ratio(with_mesh, without)), verdict(ok)]
            print(f"{name:34} {TOOL_NAMES[tool]:>9} | {cells[0]:>6} {cells[1]:>4} | {cells[2]:>7} {cells[3]:>4} | "
                  f"{cells[4]:>7} {cells[5]:>4}")
    examples = figures.group("example")
    if len(examples) == 2:
        plain, sparse = examples[0]["name"], examples[1]["name"]
        for tool in ("build", "cff-model"):
            a = figures.seconds(plain, tool, "warm", revision)
            b = figures.seconds(sparse, tool, "warm", revision)
            extra = None if a is None or b is None else b - a
            print(f"{sparse:34} {TOOL_NAMES[tool]:>9} | {fmt(extra, 3)} s more than {plain} "
                  f"(<= {SPARSE_EXTRA} s: {verdict(extra is not None and extra <= SPARSE_EXTRA)})")
    print()


def scaling_table(figures):
    print("Scaling: warm build through the plug-in, time per zone (zones = face zones, as many cell zones again)")
    for revision in figures.revisions:
        forms = sorted({case["strings"] for case in figures.group("scaling")})
        for form in forms:
            cases = [c for c in figures.group("scaling") if c["strings"] == form]
            per_zone = {}
            cells = []
            for case in cases:
                seconds = figures.seconds(case["name"], "build", "warm", revision)
                floor = figures.seconds(case["name"], "floor", "warm")
                if seconds is not None:
                    per_zone[case["zones"]] = seconds / case["zones"]
                cells.append(f"{case['zones']:,}: {ms(seconds)} ms (floor {ms(floor)})")
            line = f"  {revision} {form:5} " + ", ".join(cells)
            zones = sorted(per_zone)
            if len(zones) > 1:
                growth = per_zone[zones[-1]] / per_zone[zones[0]]
                line += f"; per zone {zones[-1]:,} / {zones[0]:,} x{growth:.2f} " \
                        f"(<= {PER_ZONE_GROWTH}: {verdict(growth <= PER_ZONE_GROWTH)})"
            print(line)
    print()


def against_table(figures):
    new, old = figures.revisions[0], figures.revisions[1]
    print(f"Against {old}: new / old time, {new} / {old}")
    print(f"  real shapes and the example: <= {AGAINST_REAL}; scaling: <= {AGAINST_SCALING}")
    print(f"{'case':34} {'tool':>9} {'mode':>5} | {'new ms':>9} {'old ms':>9} {'new/old':>8} {'':>4} | "
          f"{'new/old bytes':>13}")
    differing = []
    for case in figures.cases:
        name = case["name"]
        if figures.model(name, new) != figures.model(name, old):
            differing.append(name)
        bound = AGAINST_SCALING if case["group"] == "scaling" else AGAINST_REAL
        for tool in ("build", "cff-model"):
            for mode in ("warm", "cold"):
                a = figures.seconds(name, tool, mode, new)
                b = figures.seconds(name, tool, mode, old)
                if a is None and b is None:
                    continue
                r = ratio(a, b)
                print(f"{name:34} {TOOL_NAMES[tool]:>9} {mode:>5} | {ms(a):>9} {ms(b):>9} {fmt(r):>8} "
                      f"{verdict(r is not None and r <= bound):>4} | "
                      f"{fmt(ratio(figures.bytes(name, tool, mode, new), figures.bytes(name, tool, mode, old))):>13}")
    print()
    if differing:
        print("MODELS DIFFER between the revisions (zones, marked zones, pairs, links or checksum): " +
              ", ".join(differing))
    else:
        print("Both revisions reported the same model for every case (zones, marked zones, pairs, links, checksum).")
    print()


def parser_table(path):
    with open(path, encoding="utf-8") as stream:
        entries = json.load(stream)["benchmarks"]
    medians = {}
    for entry in entries:
        name = entry.get("run_name", entry["name"]).removesuffix("/real_time")
        if entry.get("error_occurred"):
            medians[name] = entry
        elif entry.get("run_type") != "aggregate" or entry.get("aggregate_name") == "median":
            medians[name] = entry
    print("Parsers (MB = 10^6 bytes; growth = time per byte at 32 MiB / at 8 MiB, 1.0 is linear;")
    print("  memchr's own growth is the machine's: an 8 MiB text stays in the 32 MiB L3 cache, 32 MiB does not)")
    print(f"  bench texts: >= {PARSER_BYTES_PER_S / 1e6:.0f} MB/s; adversarial texts: growth <= {PARSER_GROWTH}")
    print(f"{'text':34} {'kind':>11} | {'8 MiB MB/s':>10} {'32 MiB':>7} {'growth':>6} | {'memchr 32MiB':>12} "
          f"{'growth':>6} | {'target':>6}")
    kinds = []
    for name in medians:
        if name.endswith("/parse"):
            kind = name.rsplit("/", 2)[0]
            if kind not in kinds:
                kinds.append(kind)
    for kind in kinds:
        runs = [medians.get(f"{kind}/{size}/{pass_}") for pass_ in ("parse", "memchr") for size in ("8MiB", "32MiB")]
        broken = next((e for e in runs if e is None or e.get("error_occurred")), None)
        if broken is not None:
            print(f"{kind:34} error: {(broken or {}).get('error_message', 'missing')}")
            continue
        small, large, memchr_small, memchr_large = (entry["bytes_per_second"] for entry in runs)
        adversarial = runs[0].get("adversarial", 0) == 1
        growth = small / large
        ok = growth <= PARSER_GROWTH if adversarial else min(small, large) >= PARSER_BYTES_PER_S
        print(f"{kind:34} {'adversarial' if adversarial else 'bench':>11} | {small / 1e6:10.0f} {large / 1e6:7.0f} "
              f"{growth:6.2f} | {memchr_large / 1e6:12.0f} {memchr_small / memchr_large:6.2f} | {verdict(ok):>6}")
    print()


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: printTable.py RESULTS.json [PARSERS.json]")
    with open(sys.argv[1], encoding="utf-8") as stream:
        figures = Figures(json.load(stream))
    print_errors(figures)
    for revision in figures.revisions:
        real_tables(figures, revision)
        mesh_targets(figures, revision)
    scaling_table(figures)
    if len(figures.revisions) == 2:
        against_table(figures)
    if len(sys.argv) == 3:
        parser_table(sys.argv[2])


if __name__ == "__main__":
    main()
