#!/usr/bin/python3
"""Times cff-model over many small case files with --jobs 0 against one
process, and measures the peak memory of each worker.

cffModelJobs.py [--bin DIR] [--files N] [--repeats N] [--forms F,...] [--baseline DIR] [--keep DIR]

Writes 40 generated cases of 5 to 1,000 face zones with cff-write-case into a
directory under /tmp, copies them to N files (default 10,000), and runs
cff-model on all of them (named as arguments, which 10,000 such names fit),
one process and --jobs 0 in turn, REPEATS times (default 3) per output form;
it prints the medians and their ratio (output thrown away), and checks in one
more run of each that both outputs are the same byte for byte. In the same
turns it times, for --summary, xargs -P
running one cff-model per 200 files on every processor (whose output is in
no fixed order), and with --baseline the one process of the cff-model in
that directory (another build, such as main's). Then it
runs --jobs 0 over a tenth of the files and over all of them, sampling the
peak resident size of every worker from /proc, so that a worker whose memory
grows with the files it reads shows. The load average before and after is
printed, since the figures mean little on a busy machine. DIR (default
build/release/bin) holds cff-model and cff-write-case; the files are removed
afterwards unless --keep names where to leave them.
"""

import argparse
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FORMS = {"summary": ["--summary"], "text": [], "json": ["--json"], "dot": ["--dot"]}


def description(number, cases):
    """Case number of cases: from 5 face zones up to 1,000, a cell zone per
    20 face zones, thread records for every zone, a periodic partner for
    every fourth face zone and a few solver records."""
    rng = random.Random(number)
    faces = 5 + (995 * number) // max(1, cases - 1)
    cells = max(1, faces // 20)
    threads = ['(0 "Thread Variables")'] + [f"(39 ({1 + i} fluid cell-{i} 1))" for i in range(cells)]
    face_zones = []
    for j in range(faces):
        zone_id = cells + 1 + j
        kind = ["wall", "interior", "pressure-outlet", "periodic"][j % 4]
        zone = {"id": zone_id, "name": f"face-{j}", "type": kind, "size": {"3": 10 + j}, "info": {"5": j % 7},
                "cells0": [1 + rng.randrange(cells)]}
        if kind == "interior":
            zone["cells1"] = [1 + rng.randrange(cells)]
        if kind == "periodic" and j + 1 < faces:
            zone["info"]["4"] = zone_id + 1
        threads.append(f"(39 ({zone_id} {kind} face-{j} 1))")
        face_zones.append(zone)
    solver = ['(0 "Tavorin Variables")', "(60 (", " (solver/time steady)",
              f" (mesh/dual-cell-zones ((pair-a 1 {min(2, cells)})))", "))"]
    solver += [f"(69 (monitor-{k} (0 wall {cells + 1 + k} 1)))" for k in range(0, faces, 50)]
    return {
        "cell_zones": [{"id": 1 + i, "name": f"cell-{i}", "type": "fluid", "size": {"3": 1000 + i}}
                       for i in range(cells)],
        "face_zones": face_zones,
        "settings": {"Location Model": f"(location-model (version 1) (case {number}))",
                     "Thread Variables": threads, "Tavorin Variables": solver},
    }


def write_files(bindir, work, count, cases=40):
    """count copies of cases generated case files; returns the list file."""
    base = os.path.join(work, "base")
    many = os.path.join(work, "many")
    os.makedirs(base)
    os.makedirs(many)
    originals = []
    for number in range(cases):
        path = os.path.join(base, f"case{number:02d}")
        with open(path + ".json", "w", encoding="utf-8") as out:
            json.dump(description(number, cases), out)
        subprocess.run([os.path.join(bindir, "cff-write-case"), path + ".json", path + ".h5"], check=True)
        originals.append(path + ".h5")
    names = []
    for copy in range(count):
        name = os.path.join(many, f"case{copy % cases:02d}-{copy // cases:05d}.h5")
        shutil.copyfile(originals[copy % cases], name)
        names.append(name)
    listed = os.path.join(work, "files.txt")
    with open(listed, "w", encoding="utf-8") as out:
        out.write("".join(name + "\n" for name in names))
    return listed


def load():
    with open("/proc/loadavg", encoding="ascii") as f:
        return " ".join(f.read().split()[:3])


def children(pid):
    try:
        with open(f"/proc/{pid}/task/{pid}/children", encoding="ascii") as f:
            return [int(p) for p in f.read().split()]
    except OSError:
        return []


def peak_kib(pid):
    try:
        with open(f"/proc/{pid}/status", encoding="ascii") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def run(args, out_path, sample=False):
    """Wall time of one run, its output in out_path; with sample, the peak
    resident size of the printing process and of each worker, as last seen
    from /proc while they ran."""
    with open(out_path, "wb") as out:
        start = time.perf_counter()
        process = subprocess.Popen(args, stdout=out, stderr=subprocess.PIPE)
        peaks = {}
        if sample:
            while process.poll() is None:
                for pid in [process.pid] + children(process.pid):
                    if (kib := peak_kib(pid)) is not None:
                        peaks[pid] = max(peaks.get(pid, 0), kib)
                time.sleep(0.005)
        _, err = process.communicate()
        elapsed = time.perf_counter() - start
    if process.returncode != 0 or err:
        sys.exit(f"{' '.join(args[:4])}... exited {process.returncode}: {err.decode(errors='replace')[:2000]}")
    printing = peaks.pop(process.pid, None)
    return elapsed, printing, peaks


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bin", default=os.path.join(SOURCE, "build", "release", "bin"))
    parser.add_argument("--files", type=int, default=10000)
    parser.add_argument("--repeats", type=int, default=3)
    parser.add_argument("--forms", default="summary,text,json")
    parser.add_argument("--baseline")
    parser.add_argument("--keep")
    options = parser.parse_args()
    model = os.path.join(options.bin, "cff-model")
    work = options.keep or tempfile.mkdtemp(prefix="cff-model-jobs-", dir="/tmp")
    if options.keep:
        os.makedirs(work, exist_ok=True)
    try:
        listed = write_files(options.bin, work, options.files)
        print(f"{options.files} files, {os.cpu_count()} processors; load average before: {load()}")
        with open(listed, encoding="utf-8") as f:
            names = f.read().splitlines()
        print(f"{'form':<8} {'one process s':>14} {'--jobs 0 s':>11} {'ratio':>7}")
        others = {}
        for form in options.forms.split(","):
            times = {"one": [], "jobs": []}
            turn = {"one": [model, *FORMS[form], *names], "jobs": [model, *FORMS[form], "--jobs", "0", *names]}
            if form == "summary":
                xargs = ["xargs", "-d", "\\n", f"-P{os.cpu_count()}", "-n200", model, "--summary"]
                turn["xargs -P"] = ["sh", "-c", f'exec "$@" < "{listed}"', "sh", *xargs]
                if options.baseline:
                    turn["baseline"] = [os.path.join(options.baseline, "cff-model"), "--summary", *names]
            # Timed with the output thrown away: writing hundreds of megabytes
            # of text to a file measures the disk's write-back as much.
            for _ in range(options.repeats):
                for label, args in turn.items():
                    times.setdefault(label, []).append(run(args, os.devnull)[0])
            for other in ["jobs"] + (["baseline"] if "baseline" in turn else []):
                run(turn["one"], os.path.join(work, "one"))
                run(turn[other], os.path.join(work, other))
                if subprocess.run(["cmp", "-s", os.path.join(work, "one"), os.path.join(work, other)]).returncode:
                    sys.exit(f"FAIL: {other} printed another {form} output than one process")
            one, jobs = statistics.median(times["one"]), statistics.median(times["jobs"])
            print(f"{form:<8} {one:>14.3f} {jobs:>11.3f} {one / jobs:>7.2f}")
            if form == "summary":
                for label in sorted(turn.keys() - {"one", "jobs"}):
                    others[label] = (statistics.median(times[label]), one, jobs)
        for label, (seconds, one, jobs) in others.items():
            print(f"--summary by {label}: {seconds:.3f} s; its time against one process {seconds / one:.2f}, "
                  f"against --jobs 0 {seconds / jobs:.2f}")

        tenth = os.path.join(work, "tenth.txt")
        with open(tenth, "w", encoding="utf-8") as out:
            out.write("".join(name + "\n" for name in names[: len(names) // 10]))
        print("peak resident size, --jobs 0 --summary (KiB):")
        figures = {}
        for label, path in (("a tenth", tenth), ("all", listed)):
            _, printing, workers = run([model, "--summary", "--jobs", "0", "--files-from", path],
                                       os.path.join(work, "jobs"), sample=True)
            figures[label] = (max(workers.values()), statistics.median(workers.values()))
            print(f"  {label:<8} of the files: workers {min(workers.values())} to {max(workers.values())}, median "
                  f"{statistics.median(workers.values()):.0f} ({len(workers)} workers); printing process {printing}")
        print(f"  all files against a tenth: largest worker {figures['all'][0] / figures['a tenth'][0]:.2f}, "
              f"median worker {figures['all'][1] / figures['a tenth'][1]:.2f}")
        print(f"load average after: {load()}")
    finally:
        if not options.keep:
            shutil.rmtree(work)


if __name__ == "__main__":
    main()
