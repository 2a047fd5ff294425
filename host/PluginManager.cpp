/*
 * Loads a plug-in library, keeps what it registers, and creates and destroys its objects through
 * the registered callbacks. The constructor opens the library and calls PF_initPlugin, which
 * reports its objects back through registerObject and returns the function to call on exit. Later
 * requests look a registration up by interface name and key. Builders are handed out with a
 * deleter that calls into the plug-in only while the manager's loaded_ token exists, and
 * shutdown() drops that token before it unloads the library.
 */
#include "cff-location-model/host/PluginManager.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "cff-location-model/CreateRequest.h"
#include "cff-location-model/PluginServices.h"
#include "cff-location-model/RegisterParams.h"
#include "cff-location-model/host/PluginError.h"

namespace gtm::host {

namespace {

constexpr const char* kModelBuilder = "IModelBuilder";

// Every message starts with the plug-in file, so a tool can print it as is.
PluginError pluginError(const std::string& path, const std::string& what) { return PluginError(path + ": " + what); }

// dlerror() gives a message once and then null until the next failure, hence the fallback.
std::string lastDlError() {
    const char* text = ::dlerror();
    return text != nullptr ? text : "unknown dynamic-loader error";
}

// dlopen searches the library path for a name without a slash; the host means
// the file it was given.
std::string openableName(const std::string& path) { return path.find('/') == std::string::npos ? "./" + path : path; }

// The registration of interfaceName under key in registrations, or end.
template <typename Registrations>
auto findRegistration(Registrations& registrations, const std::string& interfaceName, const std::string& key) {
    return std::find_if(registrations.begin(), registrations.end(), [&](const Registration& registration) {
        return registration.interfaceName == interfaceName && registration.key == key;
    });
}

PF_InitFunc toInitFunc(void* symbol) {
    // POSIX guarantees that a dlsym result converts to a function pointer.
    PF_InitFunc function = nullptr;
    // The bytes are copied because C++ itself supports a cast from void* to a function pointer
    // only conditionally; the sizes must match for that.
    static_assert(sizeof(function) == sizeof(symbol));
    std::memcpy(&function, &symbol, sizeof(function));
    return function;
}

}  // namespace

// Holds the token weakly, so a deleter does not keep it alive. With a null manager the reference
// stays empty and the deleter never calls anything.
ModelBuilderDeleter::ModelBuilderDeleter(PluginManager* manager) : manager_(manager) {
    if (manager != nullptr) {
        loaded_ = manager->loaded_;
    }
}

void ModelBuilderDeleter::operator()(IModelBuilder* builder) const {
    if (builder == nullptr) {
        return;
    }
    // The token is tested before manager_ is touched: once the manager is shut down or destroyed,
    // the lock fails and the possibly dangling pointer is not used.
    if (const auto loaded = loaded_.lock()) {
        manager_->releaseBuilder(key_, builder);
    }
}

PluginManager::PluginManager(const std::string& pluginPath, RegistrationPolicy policy)
    : path_(pluginPath), policy_(policy) {
    std::error_code error;
    // A missing file only gives false; error is set when the question cannot be answered, for
    // instance when a directory on the way may not be searched.
    const bool exists = std::filesystem::exists(path_, error);
    if (error) {
        throw pluginError(path_, "cannot be accessed: " + error.message());
    }
    if (!exists) {
        throw pluginError(path_, "no such file");
    }

    // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a later call;
    // RTLD_LOCAL keeps the plug-in's symbols from being used by libraries loaded later.
    handle_ = ::dlopen(openableName(path_).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        throw pluginError(path_, "cannot be loaded: " + lastDlError());
    }
    try {
        ::dlerror();
        void* symbol = ::dlsym(handle_, "PF_initPlugin");
        if (symbol == nullptr) {
            throw pluginError(path_, "is not a plug-in: no PF_initPlugin");
        }
        // registerObject gets this back as its context and runs while the constructor is still at
        // work. The record is a local, so the plug-in may use its address only during the call.
        const PluginServices services{this, nullptr, &PluginManager::registerObject};
        exit_ = toInitFunc(symbol)(&services);
        if (exit_ == nullptr) {
            throw pluginError(path_, refusedRegistration_ ? "refused to initialise: the host refused its registration"
                                                          : "refused to initialise: PF_initPlugin returned null");
        }
    } catch (...) {
        // The destructor does not run when a constructor throws, so the library has to be closed
        // here. A plug-in that failed to initialise gets no exit call.
        unload();
        throw;
    }
    // Deleters ask whether this token still exists, not what it holds. It is made last, once
    // loading has succeeded.
    loaded_ = std::make_shared<const bool>(true);
}

PluginManager::~PluginManager() { shutdown(); }

// Called by the plug-in; returns 0 when the registration is stored and -1 when it is refused. A
// refusal also sets a flag, which the constructor uses to word its message if initialisation then
// fails. Without a context there is no manager to note it in.
std::int32_t PluginManager::registerObject(void* context, const char* interfaceName, const char* key,
                                           const RegisterParams* params) noexcept {
    auto* self = static_cast<PluginManager*>(context);
    if (self == nullptr) {
        return -1;
    }
    if (self->policy_ == RegistrationPolicy::Refuse || interfaceName == nullptr || *interfaceName == '\0' ||
        key == nullptr || *key == '\0' || params == nullptr) {
        self->refusedRegistration_ = true;
        return -1;
    }
    try {
        // The record lives for this call only: keep copies.
        Registration registration{interfaceName, key, params->leadingValue, params->createObject,
                                  params->destroyObject};
        // Interface name and key together identify a registration: a repeat replaces the earlier
        // one, so there are never two to choose from.
        const auto existing = findRegistration(self->registrations_, registration.interfaceName, registration.key);
        if (existing != self->registrations_.end()) {
            *existing = std::move(registration);
        } else {
            self->registrations_.push_back(std::move(registration));
        }
    } catch (...) {
        // Nothing may unwind into the plug-in's C frames.
        self->refusedRegistration_ = true;
        return -1;
    }
    return 0;
}

// The pointer leads into registrations_, so it must not be kept past shutdown(), which clears
// them.
const Registration* PluginManager::find(const std::string& interfaceName, const std::string& key) const {
    const auto found = findRegistration(registrations_, interfaceName, key);
    return found == registrations_.end() ? nullptr : &*found;
}

const Registration& PluginManager::registrationFor(const std::string& interfaceName, const std::string& key) const {
    // Tested first because unloading clears the registrations, and the lookup would then blame the
    // key.
    if (handle_ == nullptr) {
        throw pluginError(path_, "the plug-in has been shut down");
    }
    const Registration* registration = find(interfaceName, key);
    if (registration == nullptr) {
        throw pluginError(path_, "the plug-in registered no \"" + interfaceName + "\" under key \"" + key + "\"");
    }
    return *registration;
}

void* PluginManager::createObject(const std::string& interfaceName, const std::string& key,
                                  const std::string& typeName) {
    const Registration& registration = registrationFor(interfaceName, key);
    if (registration.createObject == nullptr) {
        throw pluginError(path_, "the plug-in registered \"" + interfaceName + "\" without a create callback");
    }
    // The request borrows typeName's characters and lasts only for the callback.
    CreateRequest request{typeName.c_str()};
    return registration.createObject(&request);
}

int PluginManager::destroyObject(const std::string& interfaceName, const std::string& key, void* object) {
    const Registration& registration = registrationFor(interfaceName, key);
    if (registration.destroyObject == nullptr) {
        throw pluginError(path_, "the plug-in registered \"" + interfaceName + "\" without a destroy callback");
    }
    return registration.destroyObject(object);
}

ModelBuilderPtr PluginManager::createModelBuilder(const std::string& key) {
    void* object = createObject(kModelBuilder, key, kModelBuilder);
    if (object == nullptr) {
        throw pluginError(path_,
                          std::string("the plug-in created no \"") + kModelBuilder + "\" under key \"" + key + "\"");
    }
    ModelBuilderDeleter deleter(this);
    // releaseBuilder() needs the key to find the registration whose destroy callback takes the
    // builder back.
    deleter.key_ = key;
    // The plug-in hands out the object's IModelBuilder address.
    return ModelBuilderPtr(static_cast<IModelBuilder*>(object), std::move(deleter));
}

// Runs from a deleter, so it reports nothing: without a registration or a destroy callback the
// builder is left as it is, and the callback's result is ignored.
void PluginManager::releaseBuilder(const std::string& key, IModelBuilder* builder) const noexcept {
    if (handle_ == nullptr) {
        return;
    }
    const Registration* registration = find(kModelBuilder, key);
    if (registration != nullptr && registration->destroyObject != nullptr) {
        registration->destroyObject(builder);
    }
}

void PluginManager::shutdown() noexcept {
    // unload() nulls the handle, so a second call ends here and the destructor may follow an
    // explicit shutdown().
    if (handle_ == nullptr) {
        return;
    }
    // Goes first, so that a builder pointer released from now on, even during exit_(), no longer
    // calls into the plug-in.
    loaded_.reset();
    if (exit_ != nullptr) {
        exit_();
    }
    unload();
}

void PluginManager::unload() noexcept {
    // exit_ and the registrations hold addresses inside the library, so both are dropped before
    // dlclose can unmap it.
    exit_ = nullptr;
    registrations_.clear();
    if (handle_ != nullptr) {
        ::dlclose(handle_);
        handle_ = nullptr;
    }
}

}  // namespace gtm::host
