// cff-model on case files made to hurt it: damaged storage declarations,
// heaps that loop, extents far beyond what is stored, settings blocks that
// expand far beyond their stored bytes, FIFOs, deep nesting, and the
// reproducers the case-file fuzzer found. Every run happens in a
// child process under a watchdog, and a signal, a hang or a peak memory past
// what the file can justify fails the test. The same case written in the ways
// real files differ must give the same model every time.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cfflib/casefile/MemoryBudget.h"
#include "tests/reliability/BoundedRun.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kWatchdogSeconds = 60;
constexpr long kAllowanceKb = 1024 * 1024;  // 1 GiB besides 1,100 x the file
// What cff-model holds besides the reads the budget counts: its code, HDF5's
// caches and the model it prints.
constexpr long kProcessKb = 32 * 1024;

#ifdef CFF_SANITIZED
// A constant and not an #ifdef around the test, so that the memory limit test compiles in both
// builds and shows up as skipped.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The generated files, made once for the whole suite.
class GeneratedFiles {
public:
    // The generator runs at the first call, not at program start, and the files stay until the
    // program exits. Tests that never call this do not pay for it.
    static const GeneratedFiles& get() {
        static const GeneratedFiles files;
        return files;
    }
    std::string file(const std::string& name) const { return dir_.file(name + ".h5"); }
    const std::string& generatorOutput() const { return output_; }
    bool ok() const { return ok_; }

private:
    GeneratedFiles() {
        const std::string log = dir_.file("generator.log");
        const std::string command = std::string(CFF_PYTHON) + " " + CFF_HOSTILE_GENERATOR + " " + dir_.path().string();
        using zelvor::MemoryBudget;
        const std::string budget = " settings " + std::to_string(MemoryBudget::kExpansion) + " " +
                                   std::to_string(MemoryBudget::kAllowance) + " " +
                                   std::to_string(MemoryBudget::kSettingsTextCopies);
        ok_ = std::system((command + " > " + log + " 2>&1").c_str()) == 0 &&
              std::system((command + " 20000 >> " + log + " 2>&1").c_str()) == 0 &&
              std::system((command + budget + " >> " + log + " 2>&1").c_str()) == 0;
        output_ = log;
    }
    cfftest::TempDir dir_;
    std::string output_;
    bool ok_ = false;
};

// args is a copy, so the program's path can be put in front without changing the caller's list.
cfftest::BoundedRunResult runModel(std::vector<std::string> args, const cfftest::TempDir& dir) {
    args.insert(args.begin(), CFF_MODEL_PATH);
    return cfftest::runBounded(args, dir.path().string(), kWatchdogSeconds);
}

// What every run must keep to, whatever the file: no signal, no hang, memory
// in proportion to what the file holds on disk (the holes of a sparse file
// hold nothing).
void expectContained(const cfftest::BoundedRunResult& run, const std::string& file) {
    EXPECT_FALSE(run.timedOut) << "killed by the watchdog after " << kWatchdogSeconds << " s";
    EXPECT_EQ(run.signal, 0) << "ended by signal " << run.signal << "\n" << run.err;
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0) << file;
    const std::uint64_t bytes = std::min<std::uint64_t>(static_cast<std::uint64_t>(status.st_size),
                                                        static_cast<std::uint64_t>(status.st_blocks) * 512);
    const long fileKb = static_cast<long>(bytes / 1024 + 1);
    EXPECT_LE(run.peakResidentKb, 1100 * fileKb + kAllowanceKb) << "kB resident for " << fileKb << " kB of file";
}

// The file's memory budget, which the whole build keeps to, and what the
// process holds besides. Sanitizers keep freed memory in quarantine and
// shadow all of it, so under them only the looser bound above holds.
void expectWithinBudget(const cfftest::BoundedRunResult& run, const std::string& file) {
    if (kSanitized) {
        return;
    }
    const auto budgetKb = static_cast<long>(
        (zelvor::MemoryBudget::kExpansion * std::filesystem::file_size(file) + zelvor::MemoryBudget::kAllowance) /
        1024);
    EXPECT_LE(run.peakResidentKb, budgetKb + kProcessKb) << "kB resident for a budget of " << budgetKb << " kB";
}

// Counting line breaks is what holds the tool to a single line: an HDF5 error stack printed along
// with the message would raise the count above 1.
void expectOneLineRefusal(const cfftest::BoundedRunResult& run, const std::string& file, const std::string& fragment) {
    expectContained(run, file);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(file), std::string::npos) << "the message names the file: " << run.err;
    EXPECT_NE(run.err.find(fragment), std::string::npos) << "the message says why: " << run.err;
}

struct Hostile {
    const char* name;
    const char* why;  // part of the one line cff-model prints
    // --settings reads only the "Location Model" block: a file whose harm
    // lies in another settings block is read by it without harm.
    bool settingsFormReadsIt = true;
    // The peak is held to the file's memory budget, not only to the looser
    // bound every file keeps to.
    bool peakWithinBudget = false;
};

// GoogleTest finds this by argument-dependent lookup; without it, a failure would show the raw
// bytes of the struct.
void PrintTo(const Hostile& hostile, std::ostream* out) { *out << hostile.name; }

const Hostile kHostileFiles[] = {
    // Once a SIGSEGV inside HDF5's read; then heap bytes printed as names.
    {"compact-stored-zero", "compact storage holds 0 bytes but"},
    {"compact-stored-short", "compact storage holds 29 bytes but"},
    {"compact-stored-long", "storage size exceeds buffer size"},
    {"compact-stored-one-short", "compact storage holds 57 bytes but"},
    {"chunked-one-row-unwritten", "chunks hold 8 bytes but"},
    // Once memory without bound inside HDF5, until the OOM killer came.
    {"local-heap-free-list-loop", "its free list runs in a circle"},
    // Each turn of the loop multiplies the links to follow.
    {"soft-link-loop", "/zones: expected a group, found a soft link to nothing"},
    // Once gigabytes of memory and many seconds before an error.
    {"string-of-4-gib", "/zones/face/name: "},
    {"sparse-int8-side-list", "/zones/face/cells0: "},
    {"sparse-uint64-side-list", "/zones/face/cells0: "},
    {"sparse-contiguous-names", "/zones/face/name: "},
    {"contiguous-names-unallocated", "the dataset's data is not allocated in the file"},
    // Once read and parsed whole, several times the budget of their file: a
    // gzip-chunked settings text of 128 MB. A settings read takes its text
    // and what the reader builds from it from the budget, and is refused
    // before it reads.
    {"tavorin-variables-of-128-mb", "/settings/Tavorin Variables: reading it needs", false, true},
    {"thread-variables-of-128-mb", "/settings/Thread Variables: reading it needs", false, true},
    {"settings-just-past-the-budget", "/settings/Tavorin Variables: reading it needs", false, true},
    // Once 5.4 GB of memory in 12 s for a file of 12 KB on disk.
    {"sparse-unwritten-columns", "/zones/face/id: reading it needs"},
};

class HostileFiles : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileFiles, OneLineAndStatusOneWithinTimeAndMemory) {
    ASSERT_TRUE(GeneratedFiles::get().ok()) << GeneratedFiles::get().generatorOutput();
    const std::string file = GeneratedFiles::get().file(GetParam().name);
    cfftest::TempDir dir;
    for (const std::vector<std::string>& form : {std::vector<std::string>{}, std::vector<std::string>{"--settings"}}) {
        std::vector<std::string> args = form;
        args.push_back(file);
        SCOPED_TRACE(form.empty() ? "text" : "--settings");
        const cfftest::BoundedRunResult run = runModel(args, dir);
        if (GetParam().peakWithinBudget) {
            expectWithinBudget(run, file);
        }
        if (form.empty() || GetParam().settingsFormReadsIt) {
            expectOneLineRefusal(run, file, GetParam().why);
        } else {
            expectContained(run, file);
            EXPECT_EQ(run.status, 0) << run.err;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HostileFiles, ::testing::ValuesIn(kHostileFiles),
                         [](const ::testing::TestParamInfo<Hostile>& hostile) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names: "soft-link-loop" becomes "soft_link_loop".
                             std::string name = hostile.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(HostileFileRegressions, FuzzReproducersEndInOneLineWithinBounds) {
    const std::filesystem::path dir = std::filesystem::path(CFF_REGRESSION_DIR) / "case_file";
    cfftest::TempDir scratch;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string file = entry.path().string();
        SCOPED_TRACE(file);
        // No reason is recorded for these files, so the file name stands in for the fragment and
        // only the form of the refusal is checked.
        expectOneLineRefusal(runModel({file}, scratch), file, file);
        expectOneLineRefusal(runModel({"--settings", file}, scratch), file, file);
    }
}

// The model as --json prints it, with the file's name taken out.
std::string modelOf(const std::string& file, const cfftest::TempDir& dir, const std::vector<std::string>& form) {
    std::vector<std::string> args = form;
    args.push_back(file);
    const cfftest::BoundedRunResult run = runModel(args, dir);
    expectContained(run, file);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::string out = run.out;
    // The variants lie under different names, so a model that mentions its file would differ from
    // the reference in that alone. Every occurrence is replaced, not just the first.
    for (std::size_t at = out.find(file); at != std::string::npos; at = out.find(file, at)) {
        out.replace(at, file.size(), "CASE");
    }
    return out;
}

TEST(ValidVariants, EveryWayOfWritingTheCaseGivesTheSameModel) {
    ASSERT_TRUE(GeneratedFiles::get().ok()) << GeneratedFiles::get().generatorOutput();
    // valid-plain is missing here because it is the reference the others are compared with.
    const char* variants[] = {
        "valid-big-endian",
        "valid-int8",
        "valid-int16",
        "valid-int64",
        "valid-libver-earliest",
        "valid-libver-latest",
        "valid-userblock",
        "valid-compact",
        "valid-chunked",
        "valid-gzip",
        "valid-shuffle-gzip",
        "valid-fletcher32",
        "valid-lzf",
        "valid-fixed-nullterm",
        "valid-vlen-utf8",
        "valid-vlen-ascii",
        "valid-dense-groups",
        "valid-vlen-compact",
        "deep-20000",
    };
    cfftest::TempDir dir;
    for (const std::vector<std::string>& form :
         {std::vector<std::string>{"--json"}, std::vector<std::string>{"--settings"}}) {
        const std::string expected = modelOf(GeneratedFiles::get().file("valid-plain"), dir, form);
        // Equal outputs prove little if the reference lacks the model. This text must be in it
        // before anything is compared, or a tool that printed nothing would pass for every
        // variant.
        ASSERT_NE(expected.find(form[0] == "--json" ? "inlet-of-the-hostile-case" : "location-model"),
                  std::string::npos)
            << expected;
        for (const char* variant : variants) {
            SCOPED_TRACE(std::string(variant) + " " + form[0]);
            EXPECT_EQ(modelOf(GeneratedFiles::get().file(variant), dir, form), expected);
        }
    }
}

// A settings text whose read, with what a reader may build from it, just
// fits the file's budget: the build reads and scans it whole and stays
// within the budget.
TEST(SettingsThatExpand, ATextJustInsideTheBudgetBuildsWithinIt) {
    ASSERT_TRUE(GeneratedFiles::get().ok()) << GeneratedFiles::get().generatorOutput();
    const std::string file = GeneratedFiles::get().file("settings-just-inside-the-budget");
    cfftest::TempDir dir;
    const cfftest::BoundedRunResult run = runModel({"--json", file}, dir);
    expectContained(run, file);
    expectWithinBudget(run, file);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("inlet-of-the-hostile-case"), std::string::npos) << run.out;
}

TEST(OnlyRegularFiles, AFifoWithoutWriterIsRefusedAtOnce) {
    cfftest::TempDir dir;
    const std::string fifo = dir.file("waiting.h5");
    // Opening a FIFO for reading normally blocks until some process opens it for writing, and none
    // does here. The tool must therefore find out the file type without such an open, and a limit
    // of 10 seconds is enough to show a hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const cfftest::BoundedRunResult run = cfftest::runBounded({CFF_MODEL_PATH, fifo}, dir.path().string(), 10);
    EXPECT_FALSE(run.timedOut) << "cff-model blocked on the FIFO";
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "cff-model: " + fifo + ": not a regular file (a FIFO)\n");
}

TEST(ReportsBeforeAFailure, StayPrintedAndTheLaterFilesAreRead) {
    ASSERT_TRUE(GeneratedFiles::get().ok()) << GeneratedFiles::get().generatorOutput();
    const std::string good = GeneratedFiles::get().file("valid-plain");
    const std::string bad = GeneratedFiles::get().file("compact-stored-zero");
    cfftest::TempDir dir;
    // The bad file stands between two good ones, so the run shows both that the earlier report
    // survives and that reading goes on after the failure.
    const cfftest::BoundedRunResult run = runModel({good, bad, good}, dir);
    expectContained(run, bad);
    EXPECT_EQ(run.status, 1);
    std::size_t reports = 0;
    // Two reports are expected, one for each time the good file is named. The status is still 1,
    // so a success after the failure must not reset it.
    for (std::size_t at = run.out.find("largest zone size:"); at != std::string::npos;
         at = run.out.find("largest zone size:", at + 1)) {
        ++reports;
    }
    EXPECT_EQ(reports, 2u) << run.out;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

TEST(MemoryLimit, ARunawayAllocationInsideHdf5EndsInOneLine) {
    if (kSanitized) {
        GTEST_SKIP() << "the sanitizers need the address space the limit takes away";
    }
    // HDF5 allocates the 4 GiB the heap's damaged size claims before it
    // finds that the file does not hold them.
    const std::string file =
        (std::filesystem::path(CFF_REGRESSION_DIR) / "case_file" / "local-heap-of-4-gib.h5").string();
    cfftest::TempDir dir;
    // With --jobs the limit is each worker's, and a worker that runs out
    // says so as one process does.
    for (const std::vector<std::string>& jobs : {std::vector<std::string>{}, {"--jobs", "2"}}) {
        SCOPED_TRACE(testing::PrintToString(jobs));
        std::vector<std::string> args = jobs;
        args.insert(args.end(), {"--memory-limit", "1G", file});
        const cfftest::BoundedRunResult limited = runModel(args, dir);
        expectContained(limited, file);
        EXPECT_EQ(limited.err, "cff-model: " + file + ": out of memory (limit 1 GiB; --memory-limit raises it)\n");
        args = jobs;
        args.push_back(file);
        const cfftest::BoundedRunResult byDefault = runModel(args, dir);
        EXPECT_EQ(byDefault.err, "cff-model: " + file + ": out of memory (limit 4 GiB; --memory-limit raises it)\n");
    }
}

TEST(MemoryLimit, RefusesWhatIsNotASize) {
    cfftest::TempDir dir;
    const cfftest::BoundedRunResult run = runModel({"--memory-limit", "lots", "x.h5"}, dir);
    // Status 2 marks a bad command line, as opposed to 1 for a file that could not be read. x.h5
    // is never created, so a tool that went on to the file would not end this way.
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--memory-limit"), std::string::npos) << run.err;
}

}  // namespace
