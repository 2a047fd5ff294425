/*
 * Adds the lifetime, loading and settings calls to the zone queries, logging them to the same
 * file. startReading has to succeed before queries or settings blocks can find anything, since it
 * fills case_.
 */
#include "tests/cff-standin/CffFileProvider.h"

#include "tests/cff-standin/quoted.h"

namespace zelvor {

using cffstandin::CallLog;
using cffstandin::quoted;

CffFileProvider::CffFileProvider(const std::string& fileName) : CffBase(CallLog(fileName + ".calls")) {
    log_.write("getDataProvider");
}

CffFileProvider::~CffFileProvider() {
    try {
        log_.write("delete");
    } catch (...) {
        // A destructor that throws would end the process; the log then lacks
        // its last line, which the test sees.
    }
}

bool CffFileProvider::startReading(const std::string& fileName, CffDataClass dataClass) {
    log_.write("startReading " + std::to_string(static_cast<std::int32_t>(dataClass)));
    // The call is already logged if reading throws, and case_ then keeps what it held, because the
    // assignment comes after the whole description was parsed.
    case_ = cffstandin::readStandInCase(fileName);
    return true;
}

bool CffFileProvider::readSettingsText(int caseIndex, const std::string& blockName, std::string& text,
                                       const std::string& settingsPath) {
    log_.write("readSettingsText " + std::to_string(caseIndex) + " " + quoted(blockName) + " " + quoted(settingsPath) +
               CallLog::output(text));
    const auto block = case_.blocks.find(blockName);
    if (block == case_.blocks.end()) {
        return false;
    }
    text += block->second;
    return true;
}

}  // namespace zelvor
