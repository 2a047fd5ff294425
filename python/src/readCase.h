#pragma once

#include <optional>
#include <string>

#include "cff-location-model/host/CollectedModel.h"

namespace cffpy {

// The location model of file as the plug-in at pluginPath builds it into a
// collecting sink, the way a host reads a case file. Safe to call from
// several threads at once. Every failure is a CaseProblem.
gtm::host::CollectedModel readCase(const std::string& file, const std::string& pluginPath);

// The file's "Location Model" settings text, or nothing when it has none.
std::optional<std::string> readCaseSettings(const std::string& file, const std::string& pluginPath);

}  // namespace cffpy
