// The sink call logs of the bundled examples, the fuzz corpus's case files
// and the smaller benchmark cases (both string forms), compared with logs
// recorded from an earlier build and checked in as digests. Any change to
// what the build reports, down to one byte of one name, shows up here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/cases/benchCaseFiles.h"
#include "cff-location-model/host/RecordingSink.h"
#include "reader/CommonFileReader.h"
#include "tests/support/TempDir.h"

namespace readertest {
namespace {

struct LogDigest {
    std::uint64_t hash = 0;
    std::size_t calls = 0;
    bool operator==(const LogDigest&) const = default;
};

// FNV-1a over the calls, each ended by a line break.
LogDigest digestOf(const std::vector<std::string>& calls) {
    std::uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](char byte) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ull;
    };
    for (const std::string& call : calls) {
        for (const char byte : call) mix(byte);
        mix('\n');
    }
    return {hash, calls.size()};
}

// The build's log; an exception that leaves the build ends the log with
// its message, so a case that fails has to fail the same way.
std::vector<std::string> buildLog(const std::string& path) {
    gtm::import::CommonFileReader reader;
    gtm::host::RecordingSink sink;
    std::int32_t status = -1;
    std::vector<std::string> log;
    try {
        const bool built = reader.buildModel(path, sink, status);
        log = sink.calls();
        log.push_back(std::string("result ") + (built ? "true" : "false") + " status " + std::to_string(status));
    } catch (const std::exception& error) {
        log = sink.calls();
        log.push_back(std::string("exception ") + error.what());
    }
    return log;
}

// name -> digest, from lines "NAME HASH CALLS"; lines starting with # are
// comments.
std::map<std::string, LogDigest> recordedDigests() {
    std::ifstream in(CFF_BUILD_LOG_DIGESTS);
    std::map<std::string, LogDigest> digests;
    for (std::string text; std::getline(in, text);) {
        std::istringstream fields(text);
        std::string name;
        LogDigest digest;
        if (!text.starts_with('#') && fields >> name >> std::hex >> digest.hash >> std::dec >> digest.calls) {
            digests[name] = digest;
        }
    }
    return digests;
}

std::string line(const std::string& name, const LogDigest& digest) {
    std::ostringstream out;
    out << name << ' ' << std::hex << digest.hash << std::dec << ' ' << digest.calls;
    return out.str();
}

void expectRecordedLog(const std::map<std::string, LogDigest>& recorded, const std::string& name,
                       const std::string& path) {
    SCOPED_TRACE(name + " from " + path);
    const auto found = recorded.find(name);
    ASSERT_NE(found, recorded.end()) << "no log recorded; this build gives: " << line(name, digestOf(buildLog(path)));
    const LogDigest digest = digestOf(buildLog(path));
    EXPECT_EQ(digest, found->second) << "recorded: " << line(name, found->second)
                                     << "\nnow:      " << line(name, digest);
}

std::vector<std::filesystem::path> caseFilesIn(const std::filesystem::path& directory) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        if (entry.path().extension() == ".h5") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(BuildLog, ExamplesAndCorpusCaseFilesReportWhatWasRecorded) {
    const auto recorded = recordedDigests();
    ASSERT_FALSE(recorded.empty()) << "cannot read " << CFF_BUILD_LOG_DIGESTS;
    const std::vector<std::filesystem::path> examples = caseFilesIn(CFF_EXAMPLE_CASE_DIR);
    const std::vector<std::filesystem::path> corpus = caseFilesIn(CFF_CORPUS_CASE_DIR);
    ASSERT_FALSE(examples.empty());
    ASSERT_FALSE(corpus.empty());
    for (const auto& file : examples) expectRecordedLog(recorded, "example/" + file.filename().string(), file);
    for (const auto& file : corpus) expectRecordedLog(recorded, "corpus/" + file.filename().string(), file);
}

TEST(BuildLog, BenchmarkCasesOfBothStringFormsReportWhatWasRecorded) {
    const auto recorded = recordedDigests();
    const cfftest::TempDir directory;
    for (const zelvor::ZoneStringForm form : cffbench::kBenchStringForms) {
        for (const std::size_t zones : {std::size_t{1000}, std::size_t{10000}}) {
            const std::string path = cffbench::ensureBenchCase(directory.path().string(), zones, form);
            expectRecordedLog(recorded, "bench/" + cffbench::stringFormLabel(form) + "-" + std::to_string(zones), path);
        }
    }
}

}  // namespace
}  // namespace readertest
