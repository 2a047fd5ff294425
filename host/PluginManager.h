#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/Registration.h"
#include "reader/IModelBuilder.h"

namespace gtm::host {

class PluginManager;

// Hands a model builder back to the plug-in's destroy callback.
class ModelBuilderDeleter {
public:
    ModelBuilderDeleter() = default;
    explicit ModelBuilderDeleter(PluginManager* manager) : manager_(manager) {}
    void operator()(IModelBuilder* builder) const;

private:
    PluginManager* manager_ = nullptr;
};

using ModelBuilderPtr = std::unique_ptr<IModelBuilder, ModelBuilderDeleter>;

// Loads one plug-in file the way a host does: dlopen, PF_initPlugin with the
// host's services, keeps what the plug-in registers, creates and destroys
// objects through its callbacks, and on shutdown calls ExitFunc and dlcloses.
// Every failure is a PluginError naming the file.
class PluginManager {
public:
    explicit PluginManager(const std::string& pluginPath);
    ~PluginManager();
    PluginManager(const PluginManager&) = delete;
    PluginManager& operator=(const PluginManager&) = delete;

    const std::string& path() const noexcept { return path_; }
    const std::vector<Registration>& registrations() const noexcept { return registrations_; }

    // The registration of interfaceName under key, or null.
    const Registration* find(const std::string& interfaceName, const std::string& key) const;

    // Calls the create callback of the registration; throws PluginError when
    // nothing is registered under that name and key. Returns what the callback
    // returns, possibly null.
    void* createObject(const std::string& interfaceName, const std::string& key,
                       const std::string& typeName);
    // Calls the destroy callback; returns its result.
    int destroyObject(const std::string& interfaceName, const std::string& key, void* object);

    // A reader registered as "IModelBuilder" under key; throws PluginError
    // when there is none or the plug-in hands out nothing.
    ModelBuilderPtr createModelBuilder(const std::string& key = "CFF");

    // ExitFunc, then dlclose. Idempotent; the destructor calls it.
    void shutdown() noexcept;

private:
    friend class ModelBuilderDeleter;

    std::string path_;
    void* handle_ = nullptr;
    PF_ExitFunc exit_ = nullptr;
    std::vector<Registration> registrations_;
};

}  // namespace gtm::host
