#!/usr/bin/env python3
"""Independent runs through the Python module: RUNS runs one after another, against the same
runs on as many threads at once. ctypes lets go of the interpreter's lock during each call
into the library, so on RUNS or more cores the side-by-side time should be a small fraction
of the one-after-another time.

usage: bench/python_threads.py [ITEMS] [RUNS]
  ITEMS  the items of the package each run reads, validates or tables (default 10000)
  RUNS   runs of each kind, and threads (default 8)
Run with the built module on PYTHONPATH (build-release/python) and PLINTARY_LIBRARY naming
libplintary.so.0, as the tests do.
"""

import os
import statistics
import sys
import tempfile
import threading
import time

import plintary


def assembly(items):
    return {
        "documentID": "BENCH",
        "items": [{
            "itemID": "P-%d" % i,
            "makeBuy": "Buy",
            "billOfMaterial": [{"billOfMaterialItemID": "P-1", "itemQuantity": "2"},
                               {"billOfMaterialItemID": "P-2"}],
        } for i in range(items)],
    }


def one_after_another(runs, job):
    started = time.perf_counter()
    for run in range(runs):
        job(run)
    return time.perf_counter() - started


def side_by_side(runs, job):
    failures = []

    def guarded(run):
        try:
            job(run)
        except Exception as failure:  # reported after the threads end
            failures.append(failure)

    threads = [threading.Thread(target=guarded, args=(run,)) for run in range(runs)]
    started = time.perf_counter()
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    elapsed = time.perf_counter() - started
    if failures:
        raise failures[0]
    return elapsed


def median_of(repeats, measure):
    return statistics.median(measure() for _ in range(repeats))


def main():
    items = int(sys.argv[1]) if len(sys.argv) > 1 else 10000
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 8
    with tempfile.TemporaryDirectory(prefix="plintary-python-threads-") as folder:
        data = assembly(items)
        package = os.path.join(folder, "assembly.dwf")
        plintary.create(data, output=package, threads=1)
        # Each run on one thread of its own, so that the runs, not their workers, share the cores.
        jobs = {
            "create": lambda run: plintary.create(
                data, output=os.path.join(folder, "made-%d.dwf" % run), threads=1),
            "read": lambda run: plintary.read(package, threads=1),
            # The same document written to a file: what json.loads does with the lock held
            # is left out.
            "read to file": lambda run: plintary.read(
                package, threads=1, output=os.path.join(folder, "tree-%d.json" % run)),
            "validate": lambda run: plintary.validate(package),
            "table bom": lambda run: plintary.table(package, "bom"),
        }
        print("%d runs of each kind on a package of %d items, %d cores" %
              (runs, items, os.cpu_count() or 1))
        for name, job in jobs.items():
            serial = median_of(3, lambda: one_after_another(runs, job))
            parallel = median_of(3, lambda: side_by_side(runs, job))
            print("  %-12s one after another %7.3f s   side by side %7.3f s   %.2fx" %
                  (name, serial, parallel, parallel / serial))


if __name__ == "__main__":
    main()
