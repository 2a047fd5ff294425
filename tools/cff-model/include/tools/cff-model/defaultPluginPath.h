#pragma once

#include <string>

namespace cffmodel {

// The plug-in that belongs to this executable: CFF_PLUGIN_RELATIVE_PATH (set by
// the build, ../lib/cff-location-model/LocationModel.cff.plugin.so for the
// default layout) from the executable's folder. It is found from
// /proc/self/exe, never from the current directory, so a build tree and an
// installed prefix, moved or not, both work from anywhere. Throws std::runtime_error when the executable cannot be
// located.
std::string defaultPluginPath();

}  // namespace cffmodel
