/*
 * Helpers for reader tests: write puts a description into a case file, build runs the reader on
 * that file and returns the recorded calls, and callsStartingWith narrows such a log.
 */
#include "tests/reader/BuildFixture.h"

#include <cstdint>

#include "cff-location-model/host/RecordingSink.h"
#include "cfflib/writer/writeCaseFile.h"

namespace cfftest {

std::string BuildFixture::write(const zelvor::CaseDescription& description, const std::string& name) const {
    const std::string path = dir_.file(name);
    zelvor::writeCaseFile(path, description);
    return path;
}

std::vector<std::string> BuildFixture::build(const zelvor::CaseDescription& description) {
    const std::string path = write(description);
    gtm::host::RecordingSink sink;
    // Not 0, so that a build which leaves the status untouched fails.
    std::int32_t status = 99;
    EXPECT_TRUE(reader_.buildModel(path, sink, status));
    EXPECT_EQ(status, 0);
    // The checks above are not fatal, so the log is returned even after a failed build.
    return sink.calls();
}

std::vector<std::string> callsStartingWith(const std::vector<std::string>& calls, const std::string& prefix) {
    std::vector<std::string> matching;
    for (const std::string& call : calls) {
        // Searching backwards from position 0 can only match at the start; an empty prefix keeps
        // every call.
        if (call.rfind(prefix, 0) == 0) {
            matching.push_back(call);
        }
    }
    return matching;
}

}  // namespace cfftest
