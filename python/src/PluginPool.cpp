#include "python/src/PluginPool.h"

#include <utility>

#include "cff-location-model/host/PluginError.h"
#include "python/src/caseProblems.h"

namespace cffpy {

BorrowedBuilder::BorrowedBuilder(PluginPool& pool, std::shared_lock<std::shared_mutex> alive,
                                 gtm::host::ModelBuilderPtr builder)
    : pool_(&pool), alive_(std::move(alive)), builder_(std::move(builder)) {}

BorrowedBuilder::~BorrowedBuilder() {
    if (builder_) pool_->giveBack(std::move(builder_));
}

PluginPool& PluginPool::instance() {
    // Never destroyed: the Python layer shuts the pool down at interpreter
    // exit, and a destructor running after that must not touch plug-ins.
    static PluginPool* pool = new PluginPool;
    return *pool;
}

BorrowedBuilder PluginPool::borrow(const std::string& pluginPath) {
    std::shared_lock<std::shared_mutex> alive(alive_);
    const std::lock_guard<std::mutex> lock(calls_);
    try {
        auto& manager = managers_[pluginPath];
        if (!manager) manager = std::make_unique<gtm::host::PluginManager>(pluginPath);
        return BorrowedBuilder(*this, std::move(alive), manager->createModelBuilder());
    } catch (const gtm::host::PluginError& e) {
        // A plug-in that did not load is tried afresh next time; one that
        // loaded stays, since builders it handed out may still be in use.
        if (const auto it = managers_.find(pluginPath); it != managers_.end() && !it->second) managers_.erase(it);
        throw pluginProblem(pluginPath, e.what());
    }
}

void PluginPool::giveBack(gtm::host::ModelBuilderPtr builder) noexcept {
    const std::lock_guard<std::mutex> lock(calls_);
    builder.reset();
}

void PluginPool::shutdown() noexcept {
    const std::unique_lock<std::shared_mutex> alive(alive_);
    const std::lock_guard<std::mutex> lock(calls_);
    managers_.clear();
}

}  // namespace cffpy
