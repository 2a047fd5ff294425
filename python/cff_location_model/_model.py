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

    def __repr__(self) -> str:
        faces, cells, links, pairs = self._native.counts
        marked = self.marked_zones
        marked_text = repr(list(marked)) if len(marked) <= 8 else f"{len(marked)} ids"
        return (
            f"<Model {self._file!r}: {faces} face zones, {cells} cell zones, {links} links, {pairs} pairs, "
            f"max zone size {self.max_zone_size}, marked zones {marked_text}>"
        )
