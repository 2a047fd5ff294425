// cff-model on a case file its user may not read says so in the system's
// words. Root reads a file of mode 000 all the same, so the run happens
// without the rights to override file permissions.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "cfflib/writer/writeCaseFile.h"
#include "tests/reliability/BoundedRun.h"
#include "tests/support/SampleCases.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnprivilegedRun.h"

namespace {

TEST(UnreadableFile, CffModelSaysPermissionDenied) {
    cfftest::TempDir dir;
    const std::string file = dir.file("unreadable.h5");
    zelvor::writeCaseFile(file, cfftest::smallCase());
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    const cfftest::UnprivilegedRun run = cfftest::runUnprivileged([&] {
        const cfftest::BoundedRunResult model = cfftest::runBounded({CFF_MODEL_PATH, file}, dir.path().string(), 60);
        return "status " + std::to_string(model.status) + ": " + model.err;
    });
    if (!run.dropped) {
        GTEST_SKIP() << "cannot run as an unprivileged user: " << run.why;
    }
    EXPECT_EQ(run.result, "status 1: cff-model: " + file + ": cannot open it: Permission denied\n");
}

}  // namespace
