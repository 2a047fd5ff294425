"""Writes case files for the hostile-file tests: one small case in the ways
real files differ (valid variants) and the same case damaged in the ways that
once crashed, hung or exhausted the reader.

    makeCaseFiles.py OUTDIR      writes OUTDIR/<name>.h5 for every name below
    makeCaseFiles.py OUTDIR N    also writes deep-N.h5: the case behind a soft
                                 link /zones into N nested groups
    makeCaseFiles.py OUTDIR settings EXPANSION ALLOWANCE COPIES
                                 also writes the case with settings blocks that
                                 expand: gzip-chunked texts of 128 MB, and
                                 texts whose read just fits and just passes a
                                 memory budget of EXPANSION x the file plus
                                 ALLOWANCE bytes, at COPIES x the text
"""

import os
import struct
import sys

import h5py
import numpy as np

FACE_IDS = [3, 4]
CELL_IDS = [5]
# Long enough that their bytes are found nowhere else in the file.
FACE_NAMES = ["wall-of-the-hostile-case", "inlet-of-the-hostile-case"]
FACE_TYPES = ["wall", "velocity-inlet"]
SETTINGS = {
    "Location Model": b"(location-model (kept exactly))\n",
    "Thread Variables": b"(39 (3 wall-of-the-hostile-case wall))\n(39 (5 fluid fluid))\n",
}


def int_type(spec, byteorder):
    return np.dtype(spec).newbyteorder(byteorder)


def string_data(texts, form):
    if form == "vlen-utf8":
        return np.array(texts, dtype=object), h5py.string_dtype("utf-8")
    if form == "vlen-ascii":
        return np.array([t.encode() for t in texts], dtype=object), h5py.string_dtype("ascii")
    width = max(len(t) for t in texts) + (4 if form != "fixed-nullterm" else 1)
    return np.array([t.encode() for t in texts], dtype="S%d" % width), None


def put(group, name, data, dtype=None, layout="contiguous", filters=None):
    data = np.asarray(data)
    kwargs = {}
    if layout == "chunked" or filters:
        kwargs["chunks"] = tuple(max(1, d) for d in data.shape)
    if filters == "gzip":
        kwargs.update(compression="gzip", compression_opts=6)
    elif filters == "shuffle-gzip":
        kwargs.update(compression="gzip", shuffle=True)
    elif filters == "fletcher32":
        kwargs.update(fletcher32=True)
    elif filters == "lzf":
        kwargs.update(compression="lzf")
    if layout == "compact" and not filters:
        return put_compact(group, name, data, dtype)
    return group.create_dataset(name, data=data, dtype=dtype, **kwargs)


def put_compact(group, name, data, dtype):
    dcpl = h5py.h5p.create(h5py.h5p.DATASET_CREATE)
    dcpl.set_layout(h5py.h5d.COMPACT)
    tid = h5py.h5t.py_create(np.dtype(dtype) if dtype is not None else data.dtype, logical=True)
    space = h5py.h5s.create_simple(data.shape)
    dataset = h5py.Dataset(h5py.h5d.create(group.id, name.encode(), tid, space, dcpl=dcpl))
    # The high-level write converts variable-length strings as h5py does.
    dataset[...] = data
    return dataset


def write_case(path, ints="i4", byteorder="<", strings="fixed-nullpad", layout="contiguous", filters=None,
               libver=None, userblock=0, dense=False, zones_at=None):
    kwargs = {"userblock_size": userblock} if userblock else {}
    if libver:
        kwargs["libver"] = libver
    with h5py.File(path, "w", **kwargs) as f:
        zones = f.create_group(zones_at or "zones")
        face = zones.create_group("face")
        cell = zones.create_group("cell")
        t = int_type(ints, byteorder)
        u = int_type(ints.replace("i", "u"), byteorder)
        put(face, "id", np.array(FACE_IDS, dtype=t), layout=layout, filters=filters)
        names, ntype = string_data(FACE_NAMES, strings)
        put(face, "name", names, dtype=ntype, layout=layout, filters=filters)
        types, ttype = string_data(FACE_TYPES, strings)
        put(face, "type", types, dtype=ttype, layout=layout, filters=filters)
        put(face, "info", np.array([[0, 0, 0, 0, 4, 7], [0, 0, 0, 0, 3, 8]], dtype=t), layout=layout,
            filters=filters)
        put(face, "size", np.array([[1, 10, 0, 10], [11, 30, 0, 20]], dtype=u), layout=layout, filters=filters)
        put(face, "cells0_offsets", np.array([0, 1, 2], dtype=u), layout=layout, filters=filters)
        put(face, "cells0", np.array(CELL_IDS * 2, dtype=t), layout=layout, filters=filters)
        put(cell, "id", np.array(CELL_IDS, dtype=t), layout=layout, filters=filters)
        put(cell, "size", np.array([[1, 100, 0, 100]], dtype=u), layout=layout, filters=filters)
        if dense:
            # More links than a compact group holds: the groups go to dense
            # (fractal heap and B-tree) storage.
            for i in range(40):
                face.create_dataset("unused-%02d" % i, data=np.zeros(1, dtype="i1"))
        settings = f.create_group("settings")
        for block, text in SETTINGS.items():
            if strings.startswith("vlen"):
                settings.create_dataset(block, data=text.decode(), dtype=h5py.string_dtype())
            else:
                settings.create_dataset(block, data=np.frombuffer(text, dtype="u1"))
        if zones_at:
            f["zones"] = h5py.SoftLink("/" + zones_at)


VARIANTS = {
    "valid-plain": {},
    "valid-big-endian": {"byteorder": ">"},
    "valid-int8": {"ints": "i1"},
    "valid-int16": {"ints": "i2"},
    "valid-int64": {"ints": "i8"},
    "valid-libver-earliest": {"libver": "earliest"},
    "valid-libver-latest": {"libver": "latest"},
    "valid-userblock": {"userblock": 512},
    "valid-compact": {"layout": "compact"},
    "valid-chunked": {"layout": "chunked"},
    "valid-gzip": {"filters": "gzip"},
    "valid-shuffle-gzip": {"filters": "shuffle-gzip"},
    "valid-fletcher32": {"filters": "fletcher32"},
    "valid-lzf": {"filters": "lzf"},
    "valid-fixed-nullterm": {"strings": "fixed-nullterm"},
    "valid-vlen-utf8": {"strings": "vlen-utf8"},
    "valid-vlen-ascii": {"strings": "vlen-ascii"},
    "valid-dense-groups": {"libver": "latest", "dense": True},
    "valid-vlen-compact": {"strings": "vlen-utf8", "layout": "compact"},
}


def find_unique(data, needle):
    at = data.find(needle)
    assert at >= 0 and data.find(needle, at + 1) < 0, needle
    return at


def compact_layout_size_at(data, raw):
    """Offset of the 2-byte size in the compact layout message that holds raw."""
    at = find_unique(data, raw)
    assert data[at - 4] == 3 and data[at - 3] == 0, "no compact layout message before the data"
    return at - 2


def patched(path, out, patch):
    data = bytearray(open(path, "rb").read())
    patch(data)
    open(out, "wb").write(bytes(data))


def compact_names(out_dir):
    base = out_dir + "/base-compact.h5"
    write_case(base, layout="compact", strings="fixed-nullpad")
    raw, _ = string_data(FACE_NAMES, "fixed-nullpad")
    return base, raw.tobytes()


def write_hostile(out_dir):
    base, raw = compact_names(out_dir)

    def compact_size(size):
        def patch(data):
            at = compact_layout_size_at(data, raw)
            data[at:at + 2] = struct.pack("<H", size)
        return patch

    patched(base, out_dir + "/compact-stored-zero.h5", compact_size(0))
    patched(base, out_dir + "/compact-stored-short.h5", compact_size(len(raw) // 2))
    patched(base, out_dir + "/compact-stored-long.h5", compact_size(len(raw) + 8))
    patched(base, out_dir + "/compact-stored-one-short.h5", compact_size(len(raw) - 1))

    # Chunks without a filter that cover all but the last row of the column.
    with h5py.File(out_dir + "/chunked-one-row-unwritten.h5", "w") as f:
        face = f.create_group("zones/face")
        face.create_dataset("id", data=np.array(FACE_IDS, dtype="i4"))
        face.create_dataset("cells0_offsets", data=np.array([0, 1, 2], dtype="u8"))
        cells = face.create_dataset("cells0", shape=(3,), dtype="i4", chunks=(1,))
        cells[0:2] = 5

    # A fixed-length string type claiming elements of 4 GiB - 1 bytes.
    wide = out_dir + "/base-wide.h5"
    with h5py.File(wide, "w") as f:
        face = f.create_group("zones/face")
        face.create_dataset("id", data=np.array(FACE_IDS, dtype="i4"))
        face.create_dataset("name", data=np.array([b"a", b"b"], dtype="S77777"))

    def huge_string(data):
        # The datatype message: class and version, three bytes of bits, then the size.
        size = struct.pack("<I", 77777)
        at = data.find(size)
        while at >= 0 and data[at - 4] != 0x13:
            at = data.find(size, at + 1)
        assert at >= 0, "no string datatype of that size"
        data[at:at + 4] = struct.pack("<I", 0xFFFFFFFF)
    patched(wide, out_dir + "/string-of-4-gib.h5", huge_string)

    # Extents far beyond what is stored: one chunk written of a column that
    # declares hundreds of megabytes of memory.
    for name, dtype, rows in [("int8", "i1", 1 << 28), ("uint64", "u8", 1 << 26)]:
        with h5py.File(out_dir + "/sparse-%s-side-list.h5" % name, "w") as f:
            face = f.create_group("zones/face")
            face.create_dataset("id", data=np.array(FACE_IDS, dtype="i4"))
            face.create_dataset("cells0_offsets", data=np.array([0, 1, 2], dtype="u8"))
            cells = face.create_dataset("cells0", shape=(rows,), dtype=dtype, chunks=(1 << 16,),
                                        compression="gzip")
            cells[0:2] = 5
    with h5py.File(out_dir + "/sparse-contiguous-names.h5", "w") as f:
        face = f.create_group("zones/face")
        face.create_dataset("id", data=np.arange(1 << 16, dtype="i4"))
        # Never written: contiguous data that is not allocated.
        face.create_dataset("name", shape=(1 << 16,), dtype="S64")

    # Every zone column contiguous, allocated when the file was made and
    # never written: about 1 GB of size, a few kilobytes on disk.
    with h5py.File(out_dir + "/sparse-unwritten-columns.h5", "w") as f:
        face = f.create_group("zones/face")
        zones = 1 << 24
        for name, shape, dtype in [("id", (zones,), "<i4"), ("info", (zones, 6), "<i4"), ("size", (zones, 4), "<u8"),
                                   ("cells0_offsets", (zones + 1,), "<u8")]:
            allocated_early(face, name, shape, dtype)

    # Small enough that only the allocation says it holds nothing.
    with h5py.File(out_dir + "/contiguous-names-unallocated.h5", "w") as f:
        face = f.create_group("zones/face")
        face.create_dataset("id", data=np.array(FACE_IDS, dtype="i4"))
        face.create_dataset("name", shape=(2,), dtype="S8")

    write_self_looping_heap(out_dir)

    # A soft link whose target passes through itself, four times per turn.
    with h5py.File(out_dir + "/soft-link-loop.h5", "w") as f:
        f["zones"] = h5py.SoftLink("/zones/zones/zones/zones")


def allocated_early(group, name, shape, dtype):
    """A contiguous dataset whose storage is allocated at once and never written."""
    dcpl = h5py.h5p.create(h5py.h5p.DATASET_CREATE)
    dcpl.set_alloc_time(h5py.h5d.ALLOC_TIME_EARLY)
    h5py.h5d.create(group.id, name.encode(), h5py.h5t.py_create(np.dtype(dtype)), h5py.h5s.create_simple(shape),
                    dcpl=dcpl)


def write_self_looping_heap(out_dir):
    """A local heap whose free list's first block points at itself."""
    base = out_dir + "/base-earliest.h5"
    write_case(base, libver="earliest")
    data = bytearray(open(base, "rb").read())
    at = 0
    while True:
        at = data.find(b"HEAP", at)
        assert at >= 0, "no local heap with a free block"
        _, _, free_head, data_address = struct.unpack_from("<B3xQQQ", data, at + 4)[0:1] + \
            struct.unpack_from("<QQQ", data, at + 8)
        if free_head != 1 and data_address + free_head + 16 <= len(data):
            block = data_address + free_head
            data[block:block + 8] = struct.pack("<Q", free_head)
            break
        at += 4
    open(out_dir + "/local-heap-free-list-loop.h5", "wb").write(bytes(data))


def write_deep(out_dir, depth):
    path = "/".join(["g"] * depth)
    write_case(out_dir + "/deep-%d.h5" % depth, zones_at=path)


# Text that gzip packs about a thousand to one, as the byte block of a
# settings dataset in chunks of CHUNK bytes.
CHUNK = 1 << 20
DUAL_CELL_ZONES_OPEN = b"(mesh/dual-cell-zones ((d "
DUAL_CELL_ZONES_CLOSE = b")))\n"


def dual_cell_zones(size):
    """A dual-cell-zones setting of size bytes: one group of ids 1 1 1 ..."""
    ids = size - len(DUAL_CELL_ZONES_OPEN) - len(DUAL_CELL_ZONES_CLOSE)
    return DUAL_CELL_ZONES_OPEN + (b"1 " * (ids // 2 + 1))[:ids] + DUAL_CELL_ZONES_CLOSE


def plain_settings(size):
    """A setting, then blanks to size bytes: nothing any scan of the reader keeps."""
    line = b"(tavorin/setting 1)\n"
    return line + b" " * (size - len(line))


def thread_records(size):
    """One thread record, one of a far-off id, then (39 (1)) until size bytes."""
    head = b"(39 (1 a b))(39 (2000000000 a b))"
    return head + (b"(39 (1))" * ((size - len(head)) // 8 + 1))[:size - len(head)]


def write_expanding(path, block, text):
    write_case(path)
    with h5py.File(path, "a") as f:
        if block in f["settings"]:
            del f["settings"][block]
        data = np.frombuffer(text, dtype="u1")
        f["settings"].create_dataset(block, data=data, chunks=(min(CHUNK, len(data)),), compression="gzip")


def write_near_budget(path, expansion, allowance, copies, excess):
    """Tavorin Variables whose read takes the budget plus excess bytes, give
    or take a quarter of excess. Its lines hold nothing the reader keeps, so
    that the build's memory is the read's.

    The read takes copies x the text plus one chunk; the file's size, which
    sets the budget, grows with the text, so the text is found by a few rounds
    of writing and measuring.
    """
    size = 1 << 20
    for _ in range(10):
        write_expanding(path, "Tavorin Variables", plain_settings(size))
        budget = expansion * os.path.getsize(path) + allowance
        if abs(copies * size + CHUNK - (budget + excess)) <= abs(excess) // 4:
            return
        size = (budget + excess - CHUNK) // copies
    raise RuntimeError("no text size settles at the budget for " + path)


def write_settings_that_expand(out_dir, expansion, allowance, copies):
    write_expanding(out_dir + "/tavorin-variables-of-128-mb.h5", "Tavorin Variables", dual_cell_zones(128 << 20))
    write_expanding(out_dir + "/thread-variables-of-128-mb.h5", "Thread Variables", thread_records(128 << 20))
    # The zone tables take a few kB of the budget too; half a MiB either side
    # of it leaves them room and stays close.
    write_near_budget(out_dir + "/settings-just-inside-the-budget.h5", expansion, allowance, copies, -(512 << 10))
    write_near_budget(out_dir + "/settings-just-past-the-budget.h5", expansion, allowance, copies, 512 << 10)


def main():
    out_dir = sys.argv[1]
    if len(sys.argv) > 2 and sys.argv[2] == "settings":
        write_settings_that_expand(out_dir, *(int(a) for a in sys.argv[3:6]))
        return
    if len(sys.argv) > 2:
        write_deep(out_dir, int(sys.argv[2]))
        return
    for name, options in VARIANTS.items():
        write_case(out_dir + "/" + name + ".h5", **options)
    write_hostile(out_dir)


if __name__ == "__main__":
    main()
