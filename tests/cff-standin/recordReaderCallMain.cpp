#include <cstdint>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>

#include "cff-location-model/host/PluginManager.h"
#include "cff-location-model/host/RecordingSink.h"
#include "tests/cff-standin/quoted.h"
#include "tests/support/loadedStandIn.h"

// Loads a plug-in module, makes one reader call on a case file and prints
// what came of it, one line each, for a test that runs it with another CFF
// library first on the library path:
//
//   CFF library: stand-in            (or "own", or "none" when none is loaded)
//   addZone(1, n1, 1, t1, 0)         (build only: the sink's calls, in order)
//   ...
//   returns true, status 0           (or: throws invalid_argument "...", status 0)
//
// For readModelSettings the caller's string holds text of its own before the
// call, and the last line is: returns false, text "".

namespace {

using cffstandin::quoted;

constexpr const char* kCallersText = "text the caller held before";

// "returns true" or "returns false" for what call returns, or the type and
// message of the exception it raises.
template <typename Call>
std::string outcomeOf(Call&& call) {
    try {
        return call() ? "returns true" : "returns false";
    } catch (const std::invalid_argument& error) {
        return "throws invalid_argument " + quoted(error.what());
    } catch (const std::out_of_range& error) {
        return "throws out_of_range " + quoted(error.what());
    } catch (const std::exception& error) {
        return "throws exception " + quoted(error.what());
    }
}

int run(const std::string& module, const std::string& operation, const std::string& caseFile) {
    gtm::host::PluginManager manager(module);
    std::cout << "CFF library: " << cfftest::loadedStandIn("libzelvorfluidscffinterface.so", "cff_provider_stand_in")
              << '\n';
    const gtm::host::ModelBuilderPtr reader = manager.createModelBuilder();
    if (operation == "build") {
        gtm::host::RecordingSink sink;
        std::int32_t status = -1;
        const std::string outcome = outcomeOf([&] { return reader->buildModel(caseFile, sink, status); });
        for (const std::string& call : sink.calls()) {
            std::cout << call << '\n';
        }
        std::cout << outcome << ", status " << status << '\n';
        return 0;
    }
    if (operation == "settings") {
        std::string text = kCallersText;
        const std::string outcome = outcomeOf([&] { return reader->readModelSettings(caseFile, text); });
        std::cout << outcome << ", text " << quoted(text) << '\n';
        return 0;
    }
    std::cerr << "cffstandin_record: unknown operation " << operation << '\n';
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: cffstandin_record MODULE build|settings CASE-FILE\n";
        return 2;
    }
    try {
        return run(argv[1], argv[2], argv[3]);
    } catch (const std::exception& error) {
        std::cerr << "cffstandin_record: " << error.what() << '\n';
        return 1;
    }
}
