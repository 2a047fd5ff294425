"""The exceptions of cff_location_model beyond the built-in OSError family."""

from __future__ import annotations


class CaseFormatError(ValueError):
    """A file that opens but is not a valid case file.

    ``file`` is the case file; ``dataset`` names the dataset or settings block
    that breaks the layout (for example ``"/zones/face/id"``), or is None when
    the file as a whole is not a case file (it is not HDF5, say).
    """

    def __init__(self, message: str, file: str, dataset: str | None = None) -> None:
        super().__init__(message)
        self.file = file
        self.dataset = dataset

    def __reduce__(self) -> tuple[type, tuple[str, str, str | None]]:
        # Pickled whole, so that read_many's workers hand it over as raised.
        return type(self), (str(self), self.file, self.dataset)


class PluginError(RuntimeError):
    """The plug-in cannot be loaded, hands out no reader, or failed inside.

    ``plugin`` is the path of the plug-in file.
    """

    def __init__(self, message: str, plugin: str) -> None:
        super().__init__(message)
        self.plugin = plugin

    def __reduce__(self) -> tuple[type, tuple[str, str]]:
        return type(self), (str(self), self.plugin)


class CaseDescriptionError(ValueError):
    """A case description that write_case refuses; nothing was written.

    ``problems`` lists every problem found as (path, message) pairs, where path
    is a JSON pointer into the description (``"/face_zones/2/id"``), empty for
    the description as a whole.
    """

    def __init__(self, message: str, problems: list[tuple[str, str]]) -> None:
        super().__init__(message)
        self.problems = problems

    def __reduce__(self) -> tuple[type, tuple[str, list[tuple[str, str]]]]:
        return type(self), (str(self), self.problems)


# Users meet these as cff_location_model.CaseFormatError and so on.
for _error in (CaseFormatError, PluginError, CaseDescriptionError):
    _error.__module__ = "cff_location_model"
del _error
