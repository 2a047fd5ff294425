"""read_many: case files read in worker processes, the results in the order given."""

from __future__ import annotations

import collections
import multiprocessing
import os
from collections.abc import Iterable, Iterator
from concurrent.futures import Future, ProcessPoolExecutor
from typing import Any

from ._model import Model
from ._paths import PathArg, path_bytes, plugin_bytes

# Files handed to a worker at a time: enough that the hand-over costs little
# beside reading small files, few enough that the workers share the work out
# evenly near the end.
_BATCH = 16
# Batches in flight for each worker: the next batch is waiting when one is done.
_AHEAD = 2


def _read_batch(files: list[bytes], plugin: bytes | None) -> list[Model | Exception]:
    """Run in a worker: each file's Model, or the exception that reading it raised."""
    from . import read  # the package is whole by the time a worker runs this

    outcomes: list[Model | Exception] = []
    for file in files:
        try:
            outcomes.append(read(file, plugin=plugin))
        except Exception as error:  # every failure is the file's outcome, handed back as raised
            outcomes.append(error)
    return outcomes


def _worker_count(processes: int | None) -> int:
    if processes is None:
        return len(os.sched_getaffinity(0))
    if isinstance(processes, bool) or not isinstance(processes, int):
        raise TypeError(f"processes must be an int or None, not {type(processes).__name__}")
    if processes < 1:
        raise ValueError(f"processes must be at least 1, not {processes}")
    return processes


def read_many(paths: Iterable[PathArg], *, processes: int | None = None,
              plugin: PathArg | None = None) -> Iterator[tuple[PathArg, Model | Exception]]:
    """Reads the case files in paths in worker processes.

    Yields ``(path, outcome)`` for every path, in the order given, as the
    results come in: outcome is the file's Model, or the exception read()
    raises for it (OSError, ValueError, CaseFormatError, PluginError, ...).
    paths may be any iterable, also an endless one: it is consumed a few
    batches ahead of what has been yielded. processes is the number of
    workers, by default one per CPU this process may run on.

    The workers are started from a fresh interpreter (the forkserver start
    method), never forked from this process, which may hold HDF5's lock in
    another thread; a script that calls read_many therefore needs the usual
    ``if __name__ == "__main__":`` guard. A worker that dies (a signal, an
    abort inside a plug-in) ends the iteration with BrokenProcessPool.
    Closing the iterator early stops the workers.
    """
    workers = _worker_count(processes)
    plugin_file = plugin_bytes(plugin)
    return _results(iter(paths), workers, plugin_file)


def _results(paths: Iterator[PathArg], workers: int,
             plugin: bytes) -> Iterator[tuple[PathArg, Model | Exception]]:
    def next_batch() -> list[tuple[PathArg, bytes | Exception]] | None:
        batch: list[tuple[PathArg, bytes | Exception]] = []
        for path in paths:
            # A path that cannot be a file name (a NUL inside, not a path at
            # all) fails here, as read() fails for it, without a worker.
            try:
                batch.append((path, path_bytes(path)))
            except (TypeError, ValueError) as error:
                batch.append((path, error))
            if len(batch) == _BATCH:
                break
        return batch or None

    context = multiprocessing.get_context("forkserver")
    in_flight: collections.deque[tuple[list[tuple[PathArg, Any]], Future[list[Model | Exception]]]] = \
        collections.deque()
    with ProcessPoolExecutor(max_workers=workers, mp_context=context) as pool:
        try:
            exhausted = False
            while True:
                while not exhausted and len(in_flight) < workers * _AHEAD:
                    batch = next_batch()
                    if batch is None:
                        exhausted = True
                        break
                    files = [file for _, file in batch if isinstance(file, bytes)]
                    in_flight.append((batch, pool.submit(_read_batch, files, plugin)))
                if not in_flight:
                    return
                batch, future = in_flight.popleft()
                read_outcomes = iter(future.result())
                for path, file in batch:
                    yield path, (next(read_outcomes) if isinstance(file, bytes) else file)
        finally:
            for _, future in in_flight:
                future.cancel()
