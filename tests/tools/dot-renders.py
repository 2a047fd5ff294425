"""cff-model --dot of every bundled example, alone and all at once: Graphviz
renders each without a complaint, and the SVG it makes is well-formed XML with
one cluster per file."""
import os
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

model, dot, examples = sys.argv[1:4]
if not dot or dot.endswith("-NOTFOUND"):
    print("Graphviz's dot is not installed: skipped")
    sys.exit(77)
files = sorted(os.path.join(examples, n) for n in os.listdir(examples) if n.endswith(".h5"))
if len(files) < 2:
    sys.exit(f"FAIL: expected the bundled examples in {examples}")

SVG = "{http://www.w3.org/2000/svg}"
for group in [[f] for f in files] + [files]:
    graph = subprocess.run([model, "--dot", *group], capture_output=True, check=True).stdout
    render = subprocess.run([dot, "-Tsvg"], input=graph, capture_output=True, check=False)
    if render.returncode != 0 or render.stderr:
        sys.exit(f"FAIL: dot complained about {group}: {render.stderr.decode(errors='replace')}")
    root = ElementTree.fromstring(render.stdout)
    clusters = [g for g in root.iter(SVG + "g") if g.get("class") == "cluster"]
    if len(clusters) != len(group):
        sys.exit(f"FAIL: {len(clusters)} clusters for {len(group)} files")
print("1 passed, 0 failed")
