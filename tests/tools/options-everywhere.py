"""Every option that cff-model --help lists is also in the manual page built
from it, in docs/cff-model.md and among the words that the bash completion
offers, so that a new option cannot be left out of any of them.

    options-everywhere.py CFF_MODEL MAN_PAGE DOCS COMPLETION"""
import re
import subprocess
import sys

model, man_page, docs, completion = sys.argv[1:5]
help_text = subprocess.run([model, "--help"], capture_output=True, text=True, check=True).stdout
# The option columns: "  -j,--jobs N:UINT ..." and "  --json Excludes: ...".
options = set()
for line in help_text.splitlines():
    first = re.match(r"^  (-[^\s]+)", line)
    if first:
        options.update(re.findall(r"--?[\w-]+", first.group(1)))
options.discard("-h")  # CLI11's own short form of --help
if len(options) < 10:
    sys.exit(f"FAIL: found only {sorted(options)} in --help:\n{help_text}")

with open(man_page, encoding="utf-8") as f:
    # groff escapes the hyphens of options and marks the fonts.
    man = re.sub(r"\\f[BIRP]", "", f.read()).replace("\\-", "-")
with open(docs, encoding="utf-8") as f:
    documented = set(re.findall(r"`(--?[\w-]+)", f.read()))
with open(completion, encoding="utf-8") as f:
    words = re.search(r"compgen -W '([^']*)'", f.read(), re.DOTALL)
completed = set(words.group(1).split()) if words else set()

failures = []
for option in sorted(options):
    if not re.search(r"(?<![\w-])" + re.escape(option) + r"(?![\w-])", man):
        failures.append(f"{option} is not in the manual page {man_page}")
    if option not in documented:
        failures.append(f"{option} is not documented in {docs}")
    if option not in completed:
        failures.append(f"{option} is not offered by the completion {completion}")
for failure in failures:
    print("FAIL:", failure, file=sys.stderr)
print(f"{len(options)} options checked, {len(failures)} missing")
sys.exit(1 if failures else 0)
