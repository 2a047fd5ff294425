#pragma once

namespace cffpy {

// Registers the translation of the module's C++ failures into the Python
// exceptions of cff_location_model: OSError subclasses chosen by errno,
// CaseFormatError, ValueError, PluginError and CaseDescriptionError.
void registerProblemTranslation();

}  // namespace cffpy
