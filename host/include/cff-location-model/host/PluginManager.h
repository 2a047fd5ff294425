#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cff-location-model/IModelBuilder.h"
#include "cff-location-model/host/HostExport.h"
#include "cff-location-model/host/Registration.h"

namespace gtm::host {

class PluginManager;

// Hands a model builder back to the plug-in's destroy callback. Once its
// manager has shut down (or is gone) it does nothing: ExitFunc has already
// deleted every object the plug-in handed out, and the plug-in's code is no
// longer mapped.
class CFF_HOST_EXPORT ModelBuilderDeleter {
public:
    ModelBuilderDeleter() = default;
    explicit ModelBuilderDeleter(PluginManager* manager);
    void operator()(IModelBuilder* builder) const;

private:
    friend class PluginManager;

    PluginManager* manager_ = nullptr;
    std::weak_ptr<const bool> loaded_;  // expires when the manager shuts down
    std::string key_ = "CFF";
};

using ModelBuilderPtr = std::unique_ptr<IModelBuilder, ModelBuilderDeleter>;

// Whether the host accepts what a plug-in registers. Refusing lets a test see
// how a plug-in answers a host that turns it down.
enum class RegistrationPolicy { Accept, Refuse };

// Loads one plug-in file the way a host does: dlopen, PF_initPlugin with the
// host's services, keeps what the plug-in registers, creates and destroys
// objects through its callbacks, and on shutdown calls ExitFunc and dlcloses.
// Every failure is a PluginError naming the file. Not thread-safe: like the
// plug-in it drives, it expects one call at a time.
class CFF_HOST_EXPORT PluginManager {
public:
    explicit PluginManager(const std::string& pluginPath, RegistrationPolicy policy = RegistrationPolicy::Accept);
    ~PluginManager();
    PluginManager(const PluginManager&) = delete;
    PluginManager& operator=(const PluginManager&) = delete;

    const std::string& path() const noexcept { return path_; }
    // What the plug-in registered; empty after shutdown.
    const std::vector<Registration>& registrations() const noexcept { return registrations_; }

    // The registration of interfaceName under key, or null.
    const Registration* find(const std::string& interfaceName, const std::string& key) const;

    // Calls the create callback of the registration; throws PluginError when
    // nothing is registered under that name and key or after shutdown.
    // Returns what the callback returns, possibly null.
    void* createObject(const std::string& interfaceName, const std::string& key, const std::string& typeName);
    // Calls the destroy callback and returns its result; throws PluginError
    // like createObject.
    int destroyObject(const std::string& interfaceName, const std::string& key, void* object);

    // A reader registered as "IModelBuilder" under key; throws PluginError
    // when there is none or the plug-in hands out nothing.
    ModelBuilderPtr createModelBuilder(const std::string& key = "CFF");

    // ExitFunc, then dlclose. Idempotent; the destructor calls it.
    void shutdown() noexcept;

private:
    friend class ModelBuilderDeleter;

    // The register function of the services record; context is the manager.
    static std::int32_t registerObject(void* context, const char* interfaceName, const char* key,
                                       const RegisterParams* params) noexcept;
    void releaseBuilder(const std::string& key, IModelBuilder* builder) const noexcept;
    const Registration& registrationFor(const std::string& interfaceName, const std::string& key) const;
    void unload() noexcept;

    std::string path_;
    RegistrationPolicy policy_ = RegistrationPolicy::Accept;
    bool refusedRegistration_ = false;
    void* handle_ = nullptr;
    PF_ExitFunc exit_ = nullptr;
    std::shared_ptr<const bool> loaded_;
    std::vector<Registration> registrations_;
};

}  // namespace gtm::host
