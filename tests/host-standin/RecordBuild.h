#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cfftest {

// What one model build through a plug-in module gave, and which
// libLocationModel the dynamic linker had bound the module to.
struct RecordedBuild {
    std::string locationModel;  // "stand-in", "own", or "none" when none is loaded
    bool built = false;
    std::int32_t status = -1;
    std::vector<std::string> calls;  // the RecordingSink's log
};

// Loads the module through the plug-in manager, builds the model of caseFile
// into a RecordingSink and shuts the module down again.
RecordedBuild recordBuild(const std::string& modulePath, const std::string& caseFile);

// The lines the child executable prints for a build, and their inverse.
std::vector<std::string> toLines(const RecordedBuild& build);
RecordedBuild fromLines(const std::vector<std::string>& lines);

}  // namespace cfftest
