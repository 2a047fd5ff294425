#pragma once

#include <memory>
#include <optional>
#include <string>

#include "cff-location-model/IModelBuilder.h"
#include "cff-location-model/host/PluginManager.h"
#include "tools/report/CaseError.h"

namespace cffmodel {

// The CFF plug-in loaded as a host loads it, and the model builder it handed
// out; both go back in the host's order when this ends.
class LoadedPlugin {
public:
    // pluginPath empty: the plug-in beside the executable.
    explicit LoadedPlugin(const std::string& pluginPath);
    ~LoadedPlugin();
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    // Null when the plug-in could not be loaded; error() then says why.
    gtm::IModelBuilder* builder() const noexcept { return builder_.get(); }
    const std::optional<cffreport::CaseError>& error() const noexcept { return error_; }

private:
    std::unique_ptr<gtm::host::PluginManager> manager_;
    gtm::host::ModelBuilderPtr builder_;
    std::optional<cffreport::CaseError> error_;
};

}  // namespace cffmodel
