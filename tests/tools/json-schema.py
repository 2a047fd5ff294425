"""cff-model --json, with and without --summary, on good, broken and missing
files: every document validates against docs/cff-model.schema.json and lists
every file in command-line order."""
import json
import os
import shutil
import subprocess
import sys
import tempfile

import jsonschema

model, examples, schema_path = sys.argv[1:4]
schema = json.load(open(schema_path, encoding="utf-8"))
validator = jsonschema.Draft202012Validator(schema)

work = tempfile.mkdtemp()
try:
    files = []
    for name in sorted(os.listdir(examples)):
        if name.endswith(".h5"):
            files.append(os.path.join(examples, name))
    # A good case under a name that is not ASCII.
    accented = os.path.join(work, "K\u00fchler \u6e29\u5ea6.h5")
    shutil.copy(files[0], accented)
    files.append(accented)
    with open(os.path.join(work, "text.h5"), "w", encoding="utf-8") as out:
        out.write("not HDF5\n")
    os.mkdir(os.path.join(work, "folder.h5"))
    with open(os.path.join(work, "notes.txt"), "w", encoding="utf-8") as out:
        out.write("a note\n")
    broken = {
        os.path.join(work, "gone.h5"): "not-found",
        os.path.join(work, "text.h5"): "not-hdf5",
        os.path.join(work, "folder.h5"): "not-regular",
        os.path.join(work, "notes.txt"): "not-hdf5",
    }
    files[1:1] = list(broken)

    for extra in ([], ["--summary"]):
        run = subprocess.run([model, "--json", *extra, *files], capture_output=True, check=False)
        if run.returncode != 1:
            sys.exit(f"FAIL: exit status {run.returncode} with broken files among good ones")
        document = json.loads(run.stdout)
        errors = sorted(validator.iter_errors(document), key=str)
        if errors:
            sys.exit(f"FAIL {extra}: the document does not match the schema: {errors[0]}")
        listed = [entry["file"] for entry in document["files"]]
        if listed != files:
            sys.exit(f"FAIL {extra}: files {listed}, expected {files}")
        for entry in document["files"]:
            expected = broken.get(entry["file"])
            kind = entry.get("error", {}).get("kind")
            if kind != expected:
                sys.exit(f"FAIL {extra}: {entry['file']}: error kind {kind}, expected {expected}")
    print("1 passed, 0 failed")
finally:
    shutil.rmtree(work)
