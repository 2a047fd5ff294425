// A small host: loads the installed plug-in through the plug-in manager,
// builds the location model of a case file into its own sink and prints how
// often the plug-in called each operation of the sink.
//
//   cff-example-host [CASE.h5 [PLUGIN.so]]
//
// The defaults are the installed example and plug-in, handed in by the build
// (CFF_EXAMPLE_CASE, CFF_PLUGIN).
#include <cstdint>
#include <exception>
#include <iostream>
#include <map>
#include <string>

#include "cff-location-model/IModelSink.h"
#include "cff-location-model/host/PluginManager.h"

namespace {

class CountingSink final : public gtm::IModelSink {
public:
    void beginModel(const std::string&) override { ++calls["beginModel"]; }
    void addZone(std::int32_t, const std::string&, std::int32_t kind, const std::string&, std::int32_t) override {
        ++calls[kind == gtm::kFaceZoneKind ? "addZone (face zone)" : "addZone (cell zone)"];
    }
    void addMarkedZone(std::int32_t) override { ++calls["addMarkedZone"]; }
    void setMaxZoneSize(std::int32_t) override { ++calls["setMaxZoneSize"]; }
    void addZonePair(std::int32_t, std::int32_t, bool) override { ++calls["addZonePair"]; }
    void addFaceCellLink(std::int32_t, std::int32_t, std::int32_t) override { ++calls["addFaceCellLink"]; }

    std::map<std::string, int> calls;
};

}  // namespace

int main(int argc, char** argv) {
    const std::string caseFile = argc > 1 ? argv[1] : CFF_EXAMPLE_CASE;
    const std::string pluginFile = argc > 2 ? argv[2] : CFF_PLUGIN;
    try {
        gtm::host::PluginManager plugins(pluginFile);
        auto builder = plugins.createModelBuilder("CFF");
        if (!builder->isSupportedFile(caseFile)) {
            std::cerr << "cff-example-host: not a case file the plug-in reads: " << caseFile << '\n';
            return 1;
        }
        CountingSink sink;
        sink.beginModel(caseFile);  // the host starts the model, the reader fills it
        std::int32_t status = 0;
        const bool built = builder->buildModel(caseFile, sink, status);
        std::cout << "model of " << caseFile << ": " << (built ? "built" : "not built") << ", status " << status
                  << '\n';
        for (const auto& [call, count] : sink.calls) std::cout << "  " << call << ": " << count << '\n';
        return built ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "cff-example-host: " << e.what() << '\n';
        return 1;
    }
}
