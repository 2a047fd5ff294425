"""Times cff_location_model against cff-model on a case of a million zones.

    python3 python/bench/readBenchmark.py BUILD_DIR [--zones N] [--repeat R]

Writes the case with h5py into a temporary folder, then prints the median of
R runs of each way of getting the zones and its ratio to `cff-model --json`
on the same file (output discarded, process start and plug-in load included,
as a user runs it). The module's plug-in is loaded by a warm-up read first.
"""

from __future__ import annotations

import argparse
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path
from typing import Callable

import h5py
import numpy


def write_case(path: Path, zones: int) -> None:
    """zones - 2 face zones between two cell zones, every column filled."""
    faces = zones - 2
    ids = numpy.arange(10, 10 + faces, dtype=numpy.int32)
    with h5py.File(path, "w") as f:
        face = f.create_group("zones/face")
        face["id"] = ids
        face["name"] = numpy.char.add(b"face-", ids.astype("S10"))
        face["type"] = numpy.array([b"wall", b"interior", b"velocity-inlet"], dtype="S16")[ids % 3]
        info = numpy.zeros((faces, 6), dtype=numpy.int32)
        info[:, 5] = ids % 7
        face["info"] = info
        size = numpy.zeros((faces, 4), dtype=numpy.uint64)
        size[:, 3] = ids % 1000
        face["size"] = size
        face["cells0_offsets"] = numpy.arange(faces + 1, dtype=numpy.uint64)
        face["cells0"] = (1 + ids % 2).astype(numpy.int32)
        cell = f.create_group("zones/cell")
        cell["id"] = numpy.array([1, 2], dtype=numpy.int32)
        cell["name"] = numpy.array([b"left", b"right"])
        cell["type"] = numpy.array([b"fluid", b"solid"])


def median_seconds(action: Callable[[], object], repeat: int) -> float:
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        action()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build_dir", type=Path)
    parser.add_argument("--zones", type=int, default=1_000_000)
    parser.add_argument("--repeat", type=int, default=3)
    args = parser.parse_args()
    sys.path.insert(0, str(args.build_dir / "python"))
    import cff_location_model as clm

    cff_model = args.build_dir / "bin" / "cff-model"
    folder = Path(tempfile.mkdtemp(prefix="cff-python-bench-"))
    try:
        case, twin = folder / "large.h5", folder / "twin.h5"
        write_case(case, args.zones)
        shutil.copy(case, twin)
        clm.read(case)  # loads the plug-in

        def cff_model_json() -> None:
            subprocess.run([str(cff_model), "--json", str(case)], stdout=subprocess.DEVNULL, check=True)

        def read_one(path: Path) -> object:
            return clm.read(path).table()

        def two_in_turn() -> None:
            read_one(case)
            read_one(twin)

        def two_threads() -> None:
            with ThreadPoolExecutor(max_workers=2) as pool:
                list(pool.map(read_one, [case, twin]))

        floor = median_seconds(cff_model_json, args.repeat)
        rows = [
            ("cff-model --json", floor, floor),
            ("read + table()", median_seconds(lambda: read_one(case), args.repeat), floor),
            ("read + zones", median_seconds(lambda: clm.read(case).zones, args.repeat), floor),
            ("read + to_dict()", median_seconds(lambda: clm.read(case).to_dict(), args.repeat), floor),
        ]
        in_turn = median_seconds(two_in_turn, args.repeat)
        rows += [("2 files read + table(), in turn", in_turn, in_turn),
                 ("2 files read + table(), 2 threads", median_seconds(two_threads, args.repeat), in_turn)]
    finally:
        shutil.rmtree(folder)

    print(f"{args.zones} zones, median of {args.repeat}")
    print(f"{'what':<36}{'seconds':>10}{'ratio':>8}")
    for name, seconds, base in rows:
        print(f"{name:<36}{seconds:>10.3f}{seconds / base:>8.2f}")
    print("ratio: to cff-model --json; the thread rows to reading the two files in turn")
    return 0


if __name__ == "__main__":
    sys.exit(main())
