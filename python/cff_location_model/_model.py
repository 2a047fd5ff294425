"""The location model of one case file, as the plug-in reported it."""

from __future__ import annotations

from typing import Any, NamedTuple

import numpy

_KIND_NAMES = {1: "face", 2: "cell"}


class Zone(NamedTuple):
    """One reported zone.

    ``kind`` is ``"face"`` or ``"cell"``; ``value`` is the value reported with
    a face zone and -1 for a cell zone. ``name`` and ``type`` may be empty.
    """

    id: int
    kind: str
    name: str
    type: str
    value: int


class Link(NamedTuple):
    """A cell zone on one side (0 or 1) of a face zone."""

    face_zone: int
    cell_zone: int
    side: int


class Pair(NamedTuple):
    """A face zone and its partner, flagged when the pair is periodic."""

    face_zone: int
    partner: int
    periodic: bool


class ZoneTable(NamedTuple):
    """The zones as columns, in report order.

    ``ids`` and ``values`` are int32 arrays, ``kinds`` an array of the strings
    ``"face"`` and ``"cell"`` (so ``table.kinds == "face"`` is a mask);
    ``names`` and ``types`` are lists of str.
    """

    ids: numpy.ndarray
    kinds: numpy.ndarray
    values: numpy.ndarray
    names: list[str]
    types: list[str]


class ModelFrames(NamedTuple):
    """The model as pandas DataFrames, one row per zone, link and pair, in report order."""

    zones: Any
    links: Any
    pairs: Any


class _StoredColumns:
    """A model's columns held by Python: what a Model carries once it has
    been pickled, in place of the native model, and answers as the native
    model does (each call gives columns of its own)."""

    __slots__ = ("_zones", "_links", "_pairs", "max_zone_size", "_marked")

    def __init__(self, zones: tuple[Any, ...], links: tuple[numpy.ndarray, ...], pairs: tuple[numpy.ndarray, ...],
                 max_zone_size: int | None, marked_zones: numpy.ndarray) -> None:
        self._zones = zones
        self._links = links
        self._pairs = pairs
        self.max_zone_size = max_zone_size
        self._marked = marked_zones

    @classmethod
    def of(cls, native: Any) -> _StoredColumns:
        return cls(native.zone_columns(), native.link_columns(), native.pair_columns(), native.max_zone_size,
                   native.marked_zones)

    def __reduce__(self) -> tuple[Any, ...]:
        return _StoredColumns, (self._zones, self._links, self._pairs, self.max_zone_size, self._marked)

    @property
    def counts(self) -> tuple[int, int, int, int]:
        kinds = self._zones[1]
        faces = int(numpy.count_nonzero(kinds == 1))
        return faces, len(kinds) - faces, len(self._links[0]), len(self._pairs[0])

    def zone_columns(self) -> tuple[numpy.ndarray, numpy.ndarray, numpy.ndarray, list[str], list[str]]:
        ids, kinds, values, names, types = self._zones
        return ids.copy(), kinds.copy(), values.copy(), list(names), list(types)

    def link_columns(self) -> tuple[numpy.ndarray, ...]:
        return tuple(column.copy() for column in self._links)

    def pair_columns(self) -> tuple[numpy.ndarray, ...]:
        return tuple(column.copy() for column in self._pairs)

    @property
    def marked_zones(self) -> numpy.ndarray:
        return self._marked.copy()


def _rows(row_type: Any, columns: tuple[numpy.ndarray, ...]) -> tuple[Any, ...]:
    """One row_type per row of the columns."""
    return tuple(map(row_type, *(column.tolist() for column in columns)))


def _kind_strings(codes: numpy.ndarray) -> numpy.ndarray:
    """The sink's kind numbers (1 face, 2 cell; no others reach here) as "face" and "cell"."""
    return numpy.where(codes == 1, "face", "cell")


class Model:
    """The location model of one case file.

    The zone objects, links and pairs are made on first use; ``table()`` gives
    the zones as columns without an object per zone, for large cases.
    """

    __slots__ = ("_file", "_native", "_zones", "_ids", "_links", "_pairs")

    def __init__(self, file: str, native: Any) -> None:
        # native is the native model, or its _StoredColumns once pickled.
        self._file = file
        self._native = native
        self._zones: tuple[Zone, ...] | None = None
        self._ids: dict[int, int] | None = None
        self._links: tuple[Link, ...] | None = None
        self._pairs: tuple[Pair, ...] | None = None

    @property
    def file(self) -> str:
        """The case file's name as it was given to read()."""
        return self._file

    @property
    def zones(self) -> tuple[Zone, ...]:
        """Every reported zone, in report order."""
        if self._zones is None:
            ids, kinds, values, names, types = self._native.zone_columns()
            kind_names = [_KIND_NAMES[k] for k in kinds.tolist()]
            self._zones = tuple(map(Zone, ids.tolist(), kind_names, names, types, values.tolist()))
        return self._zones

    @property
    def links(self) -> tuple[Link, ...]:
        """Every face-to-cell-zone link, in report order."""
        if self._links is None:
            self._links = _rows(Link, self._native.link_columns())
        return self._links

    @property
    def pairs(self) -> tuple[Pair, ...]:
        """Every partner pair, in report order."""
        if self._pairs is None:
            self._pairs = _rows(Pair, self._native.pair_columns())
        return self._pairs

    @property
    def max_zone_size(self) -> int | None:
        """The largest zone size (-1 when no zone was counted), None if the reader reported none."""
        return self._native.max_zone_size

    @property
    def marked_zones(self) -> tuple[int, ...]:
        """The marked zone ids from the solver settings, ascending."""
        return tuple(self._native.marked_zones.tolist())

    def zone(self, zone_id: int) -> Zone:
        """The zone with this id; KeyError if the model has none."""
        if self._ids is None:
            ids: dict[int, int] = {}
            for index, zone in enumerate(self.zones):
                ids.setdefault(zone.id, index)
            self._ids = ids
        try:
            return self.zones[self._ids[zone_id]]
        except KeyError:
            raise KeyError(f"{self._file} has no zone {zone_id!r}") from None

    def zone_named(self, name: str, kind: str | None = None) -> Zone:
        """The zone called name, of the given kind ("face" or "cell") if one is given.

        Raises KeyError when no zone matches and ValueError when several do
        (a face zone and a cell zone may share a name: pass kind).
        """
        found = [z for z in self.zones if z.name == name and (kind is None or z.kind == kind)]
        if not found:
            raise KeyError(f"{self._file} has no {kind + ' ' if kind else ''}zone named {name!r}")
        if len(found) > 1:
            ids = ", ".join(str(z.id) for z in found)
            raise ValueError(f"{self._file} has {len(found)} zones named {name!r} (ids {ids}); pass kind=")
        return found[0]

    def table(self) -> ZoneTable:
        """The zones as numpy columns plus lists of names and types, in report order."""
        ids, kinds, values, names, types = self._native.zone_columns()
        return ZoneTable(ids, _kind_strings(kinds), values, names, types)

    def to_dict(self) -> dict[str, Any]:
        """The model as the file's object in ``cff-model --json`` output.

        Names and types keep bytes that are not UTF-8 as surrogate escapes,
        where the JSON report shows U+FFFD instead.
        """
        return {
            "file": self._file,
            "zones": [z._asdict() for z in self.zones],
            "links": [lk._asdict() for lk in self.links],
            "pairs": [p._asdict() for p in self.pairs],
            "max_zone_size": self.max_zone_size,
            "marked_zones": list(self.marked_zones),
        }

    def to_pandas(self) -> ModelFrames:
        """The zones, links and pairs as pandas DataFrames (``ModelFrames``).

        The columns are those of ``Zone``, ``Link`` and ``Pair``; ``kind`` holds
        ``"face"`` and ``"cell"``. Raises ImportError when pandas is not
        installed.
        """
        try:
            import pandas
        except ImportError as missing:
            raise ImportError("Model.to_pandas() needs pandas, which is not installed "
                              "(Debian: apt-get install python3-pandas; pip: pip install pandas)") from missing
        ids, kinds, values, names, types = self._native.zone_columns()
        zones = pandas.DataFrame({"id": ids, "kind": _kind_strings(kinds), "name": names, "type": types,
                                  "value": values})
        links = pandas.DataFrame(dict(zip(Link._fields, self._native.link_columns())))
        pairs = pandas.DataFrame(dict(zip(Pair._fields, self._native.pair_columns())))
        return ModelFrames(zones, links, pairs)

    def __reduce__(self) -> tuple[Any, ...]:
        # The data travels, not the native model: a Model read in one process
        # (read_many's workers) is used in another.
        native = self._native if isinstance(self._native, _StoredColumns) else _StoredColumns.of(self._native)
        return Model, (self._file, native)

    def __repr__(self) -> str:
        faces, cells, links, pairs = self._native.counts
        marked = self.marked_zones
        marked_text = repr(list(marked)) if len(marked) <= 8 else f"{len(marked)} ids"
        return (
            f"<Model {self._file!r}: {faces} face zones, {cells} cell zones, {links} links, {pairs} pairs, "
            f"max zone size {self.max_zone_size}, marked zones {marked_text}>"
        )
