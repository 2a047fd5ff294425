#include "tools/cff-model/LoadedPlugin.h"

#include <exception>

#include "tools/cff-model/defaultPluginPath.h"
#include "tools/report/printable.h"

namespace cffmodel {

LoadedPlugin::LoadedPlugin(const std::string& pluginPath) {
    try {
        manager_ = std::make_unique<gtm::host::PluginManager>(pluginPath.empty() ? defaultPluginPath() : pluginPath);
        builder_ = manager_->createModelBuilder("CFF");
    } catch (const std::exception& e) {
        error_ = cffreport::CaseError(cffreport::ErrorKind::Plugin, cffreport::printable(e.what()));
    }
}

LoadedPlugin::~LoadedPlugin() {
    // The builder goes back to the plug-in before the plug-in is unloaded.
    builder_.reset();
    manager_.reset();
}

}  // namespace cffmodel
