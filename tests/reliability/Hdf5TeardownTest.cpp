// A host runs HDF5 in its own process and may close it (H5close) between
// builds or at exit. Whatever files the library refused on the way, HDF5 must
// close quietly afterwards, refused builds must not take memory for good, and
// builds after an H5close must work as before. Each case runs in a forked
// child, which owns its HDF5 and closes it.

#include <gtest/gtest.h>
#include <hdf5.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "cff-location-model/host/RecordingSink.h"
#include "cfflib/writer/writeCaseFile.h"
#include "reader/CommonFileReader.h"
#include "tests/reliability/ChildRun.h"
#include "tests/support/FileBytes.h"
#include "tests/support/SampleCases.h"
#include "tests/support/TempDir.h"
#include "tests/support/loopLocalHeap.h"

namespace {

// AddressSanitizer keeps freed memory in quarantine, so the resident set says
// nothing of leaks there; its leak checker, which the child runs, does.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentSetTells = false;
#else
constexpr bool kResidentSetTells = true;
#endif

// The process's resident set in kB.
long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Builds path and reports how it ended: "built" or the exception's text.
std::string build(const std::string& path) {
    gtm::import::CommonFileReader reader;
    gtm::host::RecordingSink sink;
    std::int32_t status = 0;
    try {
        return reader.buildModel(path, sink, status) ? "built" : "not built";
    } catch (const std::exception& e) {
        return e.what();
    }
}

TEST(Hdf5Teardown, RefusedAndSoundBuildsLeaveHdf5ClosingQuietlyAndTakeNoMemoryForGood) {
    const cfftest::TempDir dir;
    // The damage that once left HDF5 unable to close (an object header
    // continued past the end of the file or in a chunk of no bytes, a header
    // whose first chunk passes the end of allocation because the superblock's
    // base address is off), a heap that loops and a column of a damaged type.
    const std::string regressions = std::string(CFF_REGRESSION_DIR) + "/case_file/";
    const std::string shifted = dir.file("base-address-shifted.h5");
    zelvor::writeCaseFile(shifted, cfftest::richCase());
    std::vector<char> bytes = cfftest::readFileBytes(shifted);
    bytes[24] = static_cast<char>(bytes[24] ^ 4);
    cfftest::writeFileBytes(shifted, bytes);
    const std::string loop = dir.file("heap-loop.h5");
    zelvor::writeCaseFile(loop, cfftest::smallCase());
    cfftest::loopLocalHeap(loop, cfftest::WhichHeap::Last);
    const std::vector<std::string> refused = {regressions + "object-header-of-4-gib.h5",
                                              regressions + "object-header-continued-in-0-bytes.h5", shifted, loop,
                                              regressions + "cell-id-type-of-4294967295-bytes.h5"};
    // Sound builds between them: every open registers the library's file
    // driver anew, and none may leave it behind.
    const std::string sound = dir.file("sound.h5");
    zelvor::writeCaseFile(sound, cfftest::richCase());

    constexpr std::size_t kBuilds = 10000;
    // Measured once the allocator has settled; a refusal that kept a hundred
    // bytes (the object header of a file HDF5 1.10 once leaked on) would add
    // a megabyte by the end.
    constexpr std::size_t kSettled = 2000;
    constexpr long kToleranceKb = 256;
    long settledKb = 0;
    const cfftest::ChildOutcome outcome = cfftest::runInChild(kBuilds + 1, [&](std::size_t i) -> std::string {
        if (i < kBuilds) {
            const std::size_t turn = i % (refused.size() + 1);
            if (turn == refused.size()) {
                const std::string result = build(sound);
                if (result != "built") return sound + ": " + result;
                if (i + 1 == kSettled) settledKb = residentKb();
                return {};
            }
            const std::string& path = refused[turn];
            const std::string result = build(path);
            if (result.rfind(path + ": ", 0) != 0) {
                return path + ": " + result;
            }
            if (i + 1 == kSettled) settledKb = residentKb();
            return {};
        }
        const long grownKb = residentKb() - settledKb;
        if (H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_ALL) != 0) return "HDF5 objects stayed open";
        if (H5close() < 0) return "H5close failed";
        return kResidentSetTells && grownKb > kToleranceKb
                   ? "the resident set grew by " + std::to_string(grownKb) + " kB"
                   : "";
    });
    EXPECT_TRUE(outcome.finished) << outcome.crash << "\n" << outcome.diagnostics;
    EXPECT_EQ(outcome.failures, std::vector<std::string>{});
    EXPECT_FALSE(outcome.leaked) << outcome.diagnostics;
    EXPECT_EQ(outcome.diagnostics, "") << "HDF5 printed while closing";
}

TEST(Hdf5Teardown, BuildsGoOnAfterTheHostClosesHdf5BetweenThem) {
    const cfftest::TempDir dir;
    const std::string path = dir.file("small.h5");
    zelvor::writeCaseFile(path, cfftest::smallCase());
    std::vector<std::string> calls;
    const cfftest::ChildOutcome outcome = cfftest::runInChild(3, [&](std::size_t) -> std::string {
        gtm::import::CommonFileReader reader;
        gtm::host::RecordingSink sink;
        std::int32_t status = -1;
        if (!reader.buildModel(path, sink, status) || status != 0) return "the build failed";
        if (calls.empty()) calls = sink.calls();
        if (sink.calls() != calls) return "another model after H5close";
        return H5close() < 0 ? "H5close failed" : "";
    });
    EXPECT_TRUE(outcome.finished) << outcome.crash << "\n" << outcome.diagnostics;
    EXPECT_EQ(outcome.failures, std::vector<std::string>{});
    EXPECT_EQ(outcome.diagnostics, "");
}

}  // namespace
