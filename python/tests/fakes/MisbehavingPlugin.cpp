// A plug-in with the real ABI whose builder misbehaves in the way its file
// name asks for, so the module's tests can see that each misbehaviour comes
// out as a PluginError and never as a crash: "odd-kind.h5" reports a zone of
// a kind that is neither face nor cell, "throws.h5" throws a standard
// exception, "throws-int.h5" throws something that is no exception class.
// "waits.h5" shows whether the caller can run while a build is under way: the
// build leaves "<file>.inside", waits for "<file>.go" to appear and reports a
// zone named "went-on", or "gave-up" if the go never came.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "cff-location-model/IModelBuilder.h"
#include "cff-location-model/PluginServices.h"
#include "cff-location-model/RegisterParams.h"

namespace {

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The wait is long enough for any loaded machine; it only keeps a caller that
// never lets the go through from hanging for good.
bool waitForGo(const std::string& fileName) {
    std::ofstream(fileName + ".inside").put('1');
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(fileName + ".go")) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class MisbehavingBuilder final : public gtm::IModelBuilder {
public:
    bool buildModel(const std::string& fileName, gtm::IModelSink& sink, std::int32_t& status) override {
        status = 0;
        if (endsWith(fileName, "/throws.h5")) throw std::logic_error("the builder lost its way");
        if (endsWith(fileName, "/throws-int.h5")) throw 42;
        if (endsWith(fileName, "/waits.h5")) {
            sink.addZone(7, waitForGo(fileName) ? "went-on" : "gave-up", gtm::kFaceZoneKind, "wall", 0);
            return true;
        }
        sink.addZone(7, "odd", endsWith(fileName, "/odd-kind.h5") ? 3 : gtm::kFaceZoneKind, "wall", 0);
        return true;
    }
    bool readModelSettings(const std::string&, std::string&) override { return false; }
    bool isSupportedFile(const std::string& fileName) override { return endsWith(fileName, ".h5"); }
};

void* createBuilder(CreateRequest*) { return new MisbehavingBuilder; }

std::int32_t destroyBuilder(void* object) {
    delete static_cast<MisbehavingBuilder*>(object);
    return 0;
}

std::int32_t exitPlugin() { return 0; }

}  // namespace

extern "C" __attribute__((visibility("default"))) PF_ExitFunc PF_initPlugin(const PluginServices* services) {
    const RegisterParams params{1, &createBuilder, &destroyBuilder};
    return services->registerObject(services->context, "IModelBuilder", "CFF", &params) < 0 ? nullptr : &exitPlugin;
}
