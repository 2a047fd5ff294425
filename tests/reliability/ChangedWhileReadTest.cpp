// cff-model on a case file that changes while it reads it: truncated, grown,
// overwritten in place, or replaced under its name, at a fixed point of the
// read. A test double of HDF5's open and read, preloaded into the tool, makes
// the change just before the call a test names. Every such run must end in
// status 1 and one line saying that the file changed, never in a report of
// what was read.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cfflib/writer/writeCaseFile.h"
#include "tests/reliability/BoundedRun.h"
#include "tests/support/FileBytes.h"
#include "tests/support/SampleCases.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

namespace {

// Where to change the file: before HDF5 opens it, before the first data read,
// or before the last one.
enum class Before { Open, FirstRead, LastRead };

struct Change {
    const char* how;  // as the test double takes it
    Before before;
    const char* says;  // what the line on stderr says after the file's name
};

void PrintTo(const Change& change, std::ostream* out) { *out << change.how << " " << static_cast<int>(change.before); }

const Change kChanges[] = {
    // HDF5 reads zeros past the new end, metadata and data alike; what fails
    // on them is reported as the change, not as damage in the file.
    {"truncate", Before::FirstRead, "the file changed while being read (its size went from "},
    // Every byte read is sound: only the comparison after the last read sees it.
    {"truncate", Before::LastRead, "the file changed while being read (its size went from "},
    {"grow", Before::LastRead, "the file changed while being read (its size went from "},
    {"overwrite", Before::LastRead, "the file changed while being read (it was written to)"},
    // HDF5 would open another file than the one the library examined.
    {"replace", Before::Open, "the file changed while being read (another file took its name)"},
};

class ChangedWhileRead : public ::testing::TestWithParam<Change> {
protected:
    void SetUp() override {
        zelvor::writeCaseFile(original_, cfftest::richCase());
        // Older than any write of the test, so that a rewrite that keeps the
        // size shows in the modification time however coarse the clock.
        std::filesystem::last_write_time(original_,
                                         std::filesystem::last_write_time(original_) - std::chrono::hours(24));
        environment_.preload(CFF_CHANGE_HOOK_PATH);
    }

    cfftest::BoundedRunResult run(const std::vector<std::string>& form, const std::string& file) {
        std::vector<std::string> args{CFF_MODEL_PATH};
        args.insert(args.end(), form.begin(), form.end());
        args.push_back(file);
        return cfftest::runBounded(args, dir_.path().string(), 60);
    }

    // The number of data reads cff-model makes of the unchanged case.
    long countReads(const std::vector<std::string>& form) {
        const std::string counter = dir_.file("reads");
        environment_.unset("CFF_CHANGE_FILE");
        environment_.set("CFF_CHANGE_COUNT_TO", counter);
        const cfftest::BoundedRunResult unchanged = run(form, original_);
        environment_.unset("CFF_CHANGE_COUNT_TO");
        EXPECT_EQ(unchanged.status, 0) << unchanged.err;
        return std::atol(cfftest::readFileText(counter).c_str());
    }

    cfftest::TempDir dir_;
    const std::string original_ = dir_.file("original.h5");
    cfftest::ScopedEnvironment environment_;
};

TEST_P(ChangedWhileRead, EndsInOneLineAndStatusOne) {
    const Change& change = GetParam();
    for (const std::vector<std::string>& form : {std::vector<std::string>{}, std::vector<std::string>{"--settings"}}) {
        SCOPED_TRACE(form.empty() ? "text" : "--settings");
        const long reads = countReads(form);
        ASSERT_GE(reads, 2) << "a read before the last one and the last one";
        const std::string file = dir_.file("case.h5");
        std::filesystem::copy_file(original_, file, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::last_write_time(file, std::filesystem::last_write_time(original_));
        const std::string replacement = dir_.file("replacement.h5");
        std::filesystem::copy_file(original_, replacement, std::filesystem::copy_options::overwrite_existing);
        environment_.set("CFF_CHANGE_FILE", file);
        environment_.set("CFF_CHANGE_HOW", change.how);
        environment_.set("CFF_CHANGE_REPLACEMENT", replacement);
        environment_.set("CFF_CHANGE_BEFORE", change.before == Before::Open        ? std::string("open")
                                              : change.before == Before::FirstRead ? std::string("1")
                                                                                   : std::to_string(reads));
        const cfftest::BoundedRunResult changed = run(form, file);
        EXPECT_EQ(changed.signal, 0) << changed.err;
        EXPECT_EQ(changed.status, 1) << changed.err;
        EXPECT_EQ(changed.err.rfind("cff-model: " + file + ": " + change.says, 0), 0u) << changed.err;
        EXPECT_EQ(std::count(changed.err.begin(), changed.err.end(), '\n'), 1) << changed.err;
        EXPECT_EQ(changed.out, "") << "nothing of the changed file is reported";
    }
}

std::string changeName(const ::testing::TestParamInfo<Change>& change) {
    const char* const before[] = {"before_the_open", "before_the_first_read", "before_the_last_read"};
    return std::string(change.param.how) + "_" + before[static_cast<int>(change.param.before)];
}

INSTANTIATE_TEST_SUITE_P(Table, ChangedWhileRead, ::testing::ValuesIn(kChanges), changeName);

}  // namespace
