"""Times reading many small case files in threads and in processes against a loop.

    python3 python/bench/parallelBenchmark.py BUILD_DIR [--files N] [--rounds R]

Writes N small cases (copies of 40 generated cases of 5 to 980 face zones)
and two large ones (200,000 zones each) into a temporary folder, then runs
every way of reading them once per round, the ways alternating, and prints
the median of R rounds of each as a ratio to the loop over the same files:
a loop of read + table(), ThreadPoolExecutor with 1, 2, 4 and 8 threads
doing the same, read_many with 2, 4 and 8 processes, and the two large
files read + table() in two threads against the two in turn. Machines are
shared: the load average is printed with the figures.
"""

from __future__ import annotations

import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path
from typing import Callable

from readBenchmark import write_case


def small_description(zones: int) -> dict:
    faces = [{"id": 10 + k, "name": f"f{k}", "type": "wall", "info": {"5": k % 4}, "size": {"3": k}, "cells0": [1]}
             for k in range(zones)]
    return {"cell_zones": [{"id": 1, "name": "core", "type": "fluid"}], "face_zones": faces,
            "settings": {"Tavorin Variables": ["(69 (m (0 wall 10 1)))"]}}


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build_dir", type=Path)
    parser.add_argument("--files", type=int, default=1000)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--large-zones", type=int, default=200_000)
    args = parser.parse_args()
    sys.path.insert(0, str(args.build_dir / "python"))
    import cff_location_model as clm

    folder = Path(tempfile.mkdtemp(prefix="cff-python-parallel-"))
    try:
        bases = []
        for i in range(40):
            base = folder / f"base-{i}.h5"
            clm.write_case(small_description(5 + 25 * i), base)
            bases.append(base)
        files = []
        for n in range(args.files):
            files.append(folder / f"case-{n:06d}.h5")
            shutil.copy(bases[n % len(bases)], files[-1])
        large = [folder / "large-a.h5", folder / "large-b.h5"]
        write_case(large[0], args.large_zones)
        shutil.copy(large[0], large[1])

        def one(path: Path) -> object:
            return clm.read(path).table()

        def loop(paths: list[Path]) -> Callable[[], None]:
            return lambda: [one(p) for p in paths] and None

        def threads(count: int, paths: list[Path]) -> Callable[[], None]:
            def run() -> None:
                with ThreadPoolExecutor(count) as pool:
                    list(pool.map(one, paths))
            return run

        def processes(count: int) -> Callable[[], None]:
            return lambda: [model.table() for _, model in clm.read_many(files, processes=count)] and None

        ways: dict[str, Callable[[], None]] = {"loop": loop(files)}
        ways.update({f"{n} threads": threads(n, files) for n in (1, 2, 4, 8)})
        if hasattr(clm, "read_many"):  # so that builds from before it can be compared
            ways.update({f"read_many, {n} processes": processes(n) for n in (2, 4, 8)})
        ways["2 large, in turn"] = loop(large)
        ways["2 large, 2 threads"] = threads(2, large)
        one(files[0])  # loads the plug-in
        seconds: dict[str, list[float]] = {name: [] for name in ways}
        loads = []
        for _ in range(args.rounds):
            loads.append(os.getloadavg()[0])
            for name, way in ways.items():
                start = time.perf_counter()
                way()
                seconds[name].append(time.perf_counter() - start)
    finally:
        shutil.rmtree(folder)

    median = {name: statistics.median(times) for name, times in seconds.items()}
    print(f"{args.files} small files, 2 large of {args.large_zones} zones; median of {args.rounds} rounds; "
          f"load average {min(loads):.1f}-{max(loads):.1f} on {os.cpu_count()} cores")
    print(f"{'what':<28}{'seconds':>10}{'ratio':>8}")
    for name, value in median.items():
        base = median["2 large, in turn"] if name.startswith("2 large") else median["loop"]
        print(f"{name:<28}{value:>10.3f}{value / base:>8.2f}")
    print("ratio: to the loop over the same files (the large rows: to the two in turn)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
