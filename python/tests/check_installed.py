"""Run by installedImport.sh with the installed package on PYTHONPATH: the
package, its extension and its plug-in all come from the prefix."""

import os
import subprocess
import sys

prefix, build = (os.path.realpath(p) for p in sys.argv[1:3])

import cff_location_model as clm  # noqa: E402


def inside(path: str, folder: str) -> bool:
    return os.path.realpath(path).startswith(folder + os.sep)


assert inside(clm.__file__, prefix), clm.__file__
assert inside(clm._native.__file__, prefix), clm._native.__file__
assert inside(clm.default_plugin_path(), prefix), clm.default_plugin_path()
assert os.path.isfile(clm.default_plugin_path()), clm.default_plugin_path()

examples = os.path.join(prefix, "share", "cff-location-model", "examples")
model = clm.read(os.path.join(examples, "mixing-elbow.h5"))
assert model.max_zone_size == 18240, model
assert [z.name for z in model.zones if z.type == "wall"][:2] == ["wall-elbow", "wall-branch"]

again = os.path.join(prefix, "again.h5")
with open(os.path.join(examples, "exclusion.json")) as description:
    clm.write_case(description.read(), again)
assert clm.read(again).zone(3).name == "inlet"

# The summary command of the installed package, as the installed cff-model prints it.
summary = subprocess.run([sys.executable, "-m", "cff_location_model", again], capture_output=True, check=True)
expected = subprocess.run([os.path.join(prefix, "bin", "cff-model"), "--summary", again], capture_output=True,
                          check=True)
assert summary.stdout == expected.stdout and summary.stdout.startswith(again.encode()), (summary, expected)

with open("/proc/self/maps") as maps:
    loaded = [line.split()[-1] for line in maps if ".so" in line]
ours = [p for p in loaded if "LocationModel" in p or "zelvor" in p or "cffwriter" in p]
assert ours and all(inside(p, prefix) for p in ours), ours
assert not any(inside(p, build) for p in loaded), [p for p in loaded if inside(p, build)]
print("installed package ok")
