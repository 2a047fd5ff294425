#include <fcntl.h>
#include <gtest/gtest.h>
#include <hdf5.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "cfflib/writer/writeCaseFile.h"
#include "runTool.h"
#include "tests/support/TempDir.h"
#include "tools/cff-model/run.h"

// Files that are HDF5 but that HDF5 refuses to open: cff-model's line gives
// HDF5's reason instead of calling them something other than HDF5.

namespace {

cfftest::ToolRun cffModel(std::vector<std::string> args) {
    args.insert(args.begin(), {"--plugin", CFF_PLUGIN_PATH});
    return cfftest::runTool(cffmodel::run, args);
}

// Whatever keeps a file refused while it lives; released by its destructor.
using Hold = std::shared_ptr<void>;

// Another program writing the file holds an exclusive lock on it.
Hold holdExclusiveLock(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    return Hold(nullptr, [fd](void*) { ::close(fd); });
}

Hold truncate(const std::string& path) {
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    return nullptr;
}

bool lockingSwitchedOffByEnvironment() {
    const char* setting = std::getenv("HDF5_USE_FILE_LOCKING");
    return setting != nullptr && std::string(setting) == "FALSE";
}

TEST(CffModelRefusedFile, TheLineGivesHdf5sReason) {
    const struct {
        const char* name;
        std::function<Hold(const std::string&)> refuse;
        const char* reason;  // a part of HDF5's text that names the cause
        bool needsLocking;
    } cases[] = {
        {"locked by a writer", holdExclusiveLock, "unable to lock", true},
        {"truncated", truncate, "truncated file", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsLocking && lockingSwitchedOffByEnvironment()) {
            continue;
        }
        const cfftest::TempDir dir;
        const std::string file = dir.file("case.h5");
        zelvor::writeCaseFile(file, zelvor::CaseDescription{{zelvor::CaseFaceZone{}}, {}, {}});
        const Hold hold = c.refuse(file);
        for (const char* form : {"", "--settings"}) {
            SCOPED_TRACE(form);
            auto args = std::vector<std::string>{file};
            if (*form != '\0') args.insert(args.begin(), form);
            const auto run = cffModel(args);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err.rfind("cff-model: " + file + ": HDF5 refuses to open it: ", 0), 0u) << run.err;
            EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        }
    }
}

}  // namespace
