#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>

#include "cff-location-model/host/PluginManager.h"

namespace cffpy {

class PluginPool;

// A model builder borrowed from the pool for one read. While it lives the
// plug-in stays loaded; on destruction the builder goes back through the
// plug-in's destroy callback.
class BorrowedBuilder {
public:
    BorrowedBuilder(PluginPool& pool, std::shared_lock<std::shared_mutex> alive, gtm::host::ModelBuilderPtr builder);
    ~BorrowedBuilder();
    BorrowedBuilder(BorrowedBuilder&&) noexcept = default;
    BorrowedBuilder(const BorrowedBuilder&) = delete;
    BorrowedBuilder& operator=(const BorrowedBuilder&) = delete;
    BorrowedBuilder& operator=(BorrowedBuilder&&) = delete;

    gtm::IModelBuilder& operator*() const { return *builder_; }

private:
    PluginPool* pool_;
    std::shared_lock<std::shared_mutex> alive_;  // keeps shutdown waiting
    gtm::host::ModelBuilderPtr builder_;
};

// The plug-ins of the process: one plug-in manager per plug-in path, loaded on
// first use and kept until shutdown, as a host keeps the plug-ins it loaded.
// The plug-in manager and the plug-in's registration calls expect one call
// at a time, so loading, create and destroy callbacks run under one mutex;
// the builds themselves run outside it, side by side.
class PluginPool {
public:
    static PluginPool& instance();

    // A builder from the plug-in at pluginPath, loading it first if needed.
    // Throws a CaseProblem of kind Plugin when the plug-in cannot be loaded
    // or hands out no builder.
    BorrowedBuilder borrow(const std::string& pluginPath);

    // Waits for every borrowed builder to come back, then calls each
    // plug-in's ExitFunc and unloads it. Later borrows load afresh.
    void shutdown() noexcept;

private:
    friend class BorrowedBuilder;

    void giveBack(gtm::host::ModelBuilderPtr builder) noexcept;

    std::shared_mutex alive_;  // shared by each borrow, exclusive for shutdown
    std::mutex calls_;         // one plug-in manager call at a time
    std::map<std::string, std::unique_ptr<gtm::host::PluginManager>> managers_;
};

}  // namespace cffpy
