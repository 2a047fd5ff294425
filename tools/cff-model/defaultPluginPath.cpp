/*
 * Resolves the plug-in's path by following the /proc/self/exe link to the running binary and
 * appending the build's relative path to its folder.
 */
#include "tools/cff-model/defaultPluginPath.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace cffmodel {

std::string defaultPluginPath() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) throw std::runtime_error("cannot locate the executable through /proc/self/exe: " + error.message());
    // The ".." is folded as text, without asking the file system: /opt/bin/../lib becomes
    // /opt/lib.
    return (exe.parent_path() / CFF_PLUGIN_RELATIVE_PATH).lexically_normal().string();
}

}  // namespace cffmodel
