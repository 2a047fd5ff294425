"""Runs every shell example of README.md and docs/*.md that is fenced as
```sh runnable, so that the documentation cannot drift from the tools. Each
block runs on its own with bash -euo pipefail, in a fresh directory holding
the bundled examples (descriptions and case files), with the built tools first
on PATH; it must exit 0 and print nothing on standard error. A block fenced
as ```text expected-output right after one (with at most a line of prose
between) is what that block must print. A ```sh block that is not runnable
here may only call the project's own scripts (tools/run-tests and the like,
which CI runs itself): each must exist and be executable. Blocks fenced as
```sh package (the install and consume steps of docs/integration.md) are run
by the package test against a staged install instead."""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

source, bindir, examples = (os.path.abspath(a) for a in sys.argv[1:4])
FENCE = re.compile(r"^```sh runnable\n(.*?)^```\n(?:\n[^\n`]*\n\n```text expected-output\n(.*?)^```$)?",
                   re.MULTILINE | re.DOTALL)

OTHER_SH = re.compile(r"^```sh\n(.*?)^```$", re.MULTILINE | re.DOTALL)
SCRIPT = re.compile(r"^((?:tools|bench|python/bench|examples/host)/[\w.-]+)(?:\s.*)?$")

documents = [os.path.join(source, "README.md")] + sorted(glob.glob(os.path.join(source, "docs", "*.md")))
passed = failed = 0
for document in documents:
    with open(document, encoding="utf-8") as f:
        text = f.read()
    blocks = FENCE.findall(text)
    for block in OTHER_SH.findall(text):
        for line in block.splitlines():
            script = SCRIPT.match(line)
            path = os.path.join(source, script.group(1)) if script else None
            if path and os.path.isfile(path) and os.access(path, os.X_OK):
                passed += 1
            else:
                failed += 1
                print(f"FAIL: {os.path.relpath(document, source)}: not a project script, and not runnable: {line}",
                      file=sys.stderr)
    for number, (block, expected) in enumerate(blocks, 1):
        where = f"{os.path.relpath(document, source)} block {number}"
        work = tempfile.mkdtemp()
        try:
            for pattern in ("*.h5", "*.json"):
                for path in glob.glob(os.path.join(examples, pattern)):
                    shutil.copy(path, work)
            for path in glob.glob(os.path.join(source, "examples", "*.json")):
                shutil.copy(path, work)
            env = dict(os.environ, PATH=bindir + os.pathsep + os.environ.get("PATH", ""))
            run = subprocess.run(["bash", "-euo", "pipefail", "-c", block], cwd=work, env=env, capture_output=True,
                                 stdin=subprocess.DEVNULL, check=False)
            if run.returncode != 0 or run.stderr:
                failed += 1
                print(f"FAIL: {where} exited {run.returncode}:\n{block}\nstderr:\n"
                      f"{run.stderr.decode(errors='replace')}", file=sys.stderr)
            elif expected and run.stdout.decode(errors="replace") != expected:
                failed += 1
                print(f"FAIL: {where} printed:\n{run.stdout.decode(errors='replace')}\ninstead of:\n{expected}",
                      file=sys.stderr)
            else:
                passed += 1
        finally:
            shutil.rmtree(work)
if passed + failed == 0:
    sys.exit("FAIL: no runnable shell example found")
print(f"{passed} passed, {failed} failed")
sys.exit(1 if failed else 0)
