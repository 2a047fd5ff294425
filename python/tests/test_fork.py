"""A process that forks while another thread reads: every child reads, and
none inherits HDF5's lock held by a thread that the fork left behind."""

from __future__ import annotations

import os
import threading
import time
from pathlib import Path

import cff_location_model as clm
from conftest import EXAMPLES_DIR

FORKS = 25
# Far more than a child's read takes on a loaded machine; a child that
# inherited HDF5's lock held would wait for ever.
CHILD_SECONDS = 30


def wait_for_child(pid: int) -> int | None:
    """The child's exit status, or None if it was still running after CHILD_SECONDS (it is killed then)."""
    give_up = time.monotonic() + CHILD_SECONDS
    while time.monotonic() < give_up:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            return os.waitstatus_to_exitcode(status)
        time.sleep(0.01)
    os.kill(pid, 9)
    os.waitpid(pid, 0)
    return None


def test_children_forked_during_reads_read_their_first_file() -> None:
    case = EXAMPLES_DIR / "mixing-elbow.h5"
    expected = clm.read(case).to_dict()
    stop = threading.Event()
    reads = 0

    def keep_reading() -> None:
        nonlocal reads
        while not stop.is_set():
            assert clm.read(case).to_dict() == expected
            reads += 1

    reader = threading.Thread(target=keep_reading)
    reader.start()
    try:
        for fork in range(FORKS):
            # Forks at moments spread over a read.
            time.sleep(0.0003)
            pid = os.fork()
            if pid == 0:
                try:
                    os._exit(0 if clm.read(case).to_dict() == expected else 1)
                finally:
                    os._exit(2)
            # None: the child hung and was killed.
            assert wait_for_child(pid) == 0, f"child {fork}"
    finally:
        stop.set()
        reader.join()
    assert reads > FORKS
