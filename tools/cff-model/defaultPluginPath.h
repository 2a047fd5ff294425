#pragma once

#include <string>

namespace cffmodel {

// The plug-in that belongs to this executable: <dir of exe>/../lib/
// LocationModel.cff.plugin.so. It is found from /proc/self/exe, never from the
// current directory, so a build tree and an installed prefix both work from
// anywhere. Throws std::runtime_error when the executable cannot be located.
std::string defaultPluginPath();

}  // namespace cffmodel
