// cff-model --jobs: the files read by worker processes and printed as one
// process prints them, whatever becomes of a worker.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "CaseFilesFixture.h"
#include "cfflib/writer/writeCaseFile.h"
#include "runTool.h"
#include "tests/support/CaseBuilders.h"
#include "tests/support/SampleCases.h"
#include "tests/support/ScopedEnvironment.h"
#include "tools/cff-model/run.h"

namespace {

using cfftest::Cell;
using cfftest::Face;
using nlohmann::json;

// Runs cff-model in this process, with its --jobs workers started from the
// built executable.
cfftest::ToolRun cffModel(std::vector<std::string> args) {
    return cfftest::runTool(
        [](const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
            return cffmodel::runStartingWorkersFrom(CFF_MODEL_PATH, a, out, err);
        },
        args);
}

cfftest::ToolRun withPlugin(std::vector<std::string> args) {
    args.insert(args.begin(), {"--plugin", CFF_PLUGIN_PATH});
    return cffModel(args);
}

std::vector<std::string> concat(std::vector<std::string> first, const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A case of faces face zones between ten cell zones, so that the files of
// a run take their workers different times.
zelvor::CaseDescription caseOfSize(int faces) {
    std::vector<zelvor::CaseFaceZone> faceZones;
    std::vector<zelvor::CaseCellZone> cellZones;
    for (int cell = 1; cell <= 10; ++cell) cellZones.push_back(Cell(cell, "cell-" + std::to_string(cell), "fluid"));
    for (int face = 0; face < faces; ++face) {
        faceZones.push_back(Face(100 + face, "face-" + std::to_string(face), face % 2 == 0 ? "wall" : "interior")
                                .value(face)
                                .size(static_cast<std::uint64_t>(face) + 1)
                                .side0({1 + face % 10})
                                .side1(face % 2 == 0 ? std::vector<std::int32_t>{} : std::vector{1 + face % 7}));
    }
    return cfftest::caseOf(std::move(faceZones), std::move(cellZones),
                           {{"Location Model", "(location-model " + std::to_string(faces) + ")"}});
}

class CffModelJobs : public cfftest::CaseFilesFixture {
protected:
    // Good files of many sizes, a large one first so that the files after
    // it are read before it is, among every kind of file that fails.
    std::vector<std::string> mixedFiles() {
        std::vector<std::string> files{writeCase("large.h5", caseOfSize(3000))};
        auto bad = cfftest::smallCase();
        bad.settings = {{"Tavorin Variables", "69 ((1 2 abc)"}};
        const std::string layout = writeLayoutError("layout.h5");
        auto odd = cfftest::richCase();
        // Bytes that every report escapes, a control byte among them.
        odd.cellZones[0].name = "bad\xFF\"name\\\x01";
        const std::vector<std::string> others = {
            writeCase("small.h5", cfftest::smallCase()),
            dir_.file("missing.h5"),
            writeCase("rich.h5", cfftest::richCase()),
            dir_.path().string(),
            writeText("text.h5", "not HDF5\n"),
            writeCase("empty.h5", zelvor::CaseDescription{}),
            writeText("notes.txt", "a note among the cases\n"),
            layout,
            writeCase("scans.h5", bad),
            writeCase("odd.h5", odd),
        };
        files.insert(files.end(), others.begin(), others.end());
        for (int i = 0; i < 12; ++i) files.push_back(writeCase("case" + std::to_string(i) + ".h5", caseOfSize(i * 40)));
        return files;
    }
};

TEST_F(CffModelJobs, EveryFormPrintsTheSameWhateverTheJobs) {
    const auto files = mixedFiles();
    const std::vector<std::vector<std::string>> forms = {
        {}, {"--json"}, {"--summary"}, {"--summary", "--json"}, {"--dot"}, {"--settings"},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(testing::PrintToString(form));
        const auto one = withPlugin(concat(form, files));
        // missing, directory, text, notes (a warning), layout, scans; the
        // settings of a file are read without the scans.
        const bool scans = form != std::vector<std::string>{"--settings"};
        EXPECT_EQ(one.status, 1);
        EXPECT_EQ(std::count(one.err.begin(), one.err.end(), '\n'), scans ? 6 : 5) << one.err;
        for (const std::vector<std::string>& jobs :
             {std::vector<std::string>{"--jobs", "2"}, {"-j", "3"}, {"--jobs", "0"}, {"--jobs", "30"}}) {
            SCOPED_TRACE(testing::PrintToString(jobs));
            const auto parallel = withPlugin(concat(concat(jobs, form), files));
            EXPECT_EQ(parallel.status, one.status);
            EXPECT_EQ(parallel.err, one.err);
            EXPECT_TRUE(parallel.out == one.out) << "the output differs from one process's";
        }
    }
}

TEST_F(CffModelJobs, ADescriptionIsTheSameWhateverTheJobs) {
    for (const std::string& file : {writeCase("rich.h5", cfftest::richCase()), dir_.file("missing.h5")}) {
        SCOPED_TRACE(file);
        const auto one = cffModel({"--description", file});
        const auto parallel = cffModel({"--jobs", "2", "--description", file});
        EXPECT_EQ(parallel.status, one.status);
        EXPECT_EQ(parallel.err, one.err);
        EXPECT_EQ(parallel.out, one.out);
    }
}

TEST_F(CffModelJobs, APluginThatCannotBeLoadedIsSaidOnceAsInOneProcess) {
    const std::vector<std::string> args = {"--plugin", dir_.file("none.so"), "--json", writeCase("a.h5", {}),
                                           dir_.file("b.h5")};
    const auto one = cffModel(args);
    const auto parallel = cffModel(concat({"--jobs", "2"}, args));
    EXPECT_EQ(parallel.status, 1);
    EXPECT_EQ(std::count(parallel.err.begin(), parallel.err.end(), '\n'), 1) << parallel.err;
    EXPECT_EQ(parallel.err, one.err);
    EXPECT_EQ(parallel.out, one.out);
    EXPECT_EQ(json::parse(parallel.out)["files"][1]["error"]["kind"], "plugin");
}

TEST_F(CffModelJobs, WorkersThatCannotStartAreSaidOnceAsAPluginIs) {
    const std::string file = writeCase("a.h5", {});
    const auto run = cfftest::runTool(
        [](const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
            return cffmodel::runStartingWorkersFrom("/no/such/cff-model", a, out, err);
        },
        {"--jobs", "2", "--summary", file, dir_.file("b.h5")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "cff-model: cannot start a worker process: No such file or directory\n");
    EXPECT_EQ(run.out, file + ": error (other)\n" + dir_.file("b.h5") + ": error (other)\n");
}

// How a worker ends: a signal number or "exit", as the test double takes it,
// and what the line of the file it was reading says.
struct WorkerEnd {
    const char* name;
    const char* how;
    const char* says;
};

void PrintTo(const WorkerEnd& end, std::ostream* out) { *out << end.name; }

class CffModelWorkerEnds : public CffModelJobs, public ::testing::WithParamInterface<WorkerEnd> {};

TEST_P(CffModelWorkerEnds, TheFileItWasReadingFailsAndTheOthersAreRead) {
    std::vector<std::string> files;
    for (int i = 0; i < 10; ++i) {
        // Two files in a row, then one more: the first workers end, and then
        // one that took the place of another.
        const bool ends = i == 3 || i == 4 || i == 8;
        files.push_back(writeCase("case" + std::to_string(i) + (ends ? "-ends.h5" : ".h5"), caseOfSize(i * 30)));
    }
    const auto whole = withPlugin(concat({"--summary"}, files));
    ASSERT_EQ(whole.status, 0) << whole.err;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < whole.out.size();) {
        const std::size_t end = whole.out.find('\n', at) + 1;
        lines.push_back(whole.out.substr(at, end - at));
        at = end;
    }
    ASSERT_EQ(lines.size(), files.size()) << whole.out;

    cfftest::ScopedEnvironment environment;
    environment.preload(CFF_END_ON_OPEN_PATH);
    environment.set("CFF_END_HOW", GetParam().how);
    // The test double ends every process that opens a file whose name is
    // the one given.
    for (const std::string& ending : {std::string("-ends.h5"), files[4]}) {
        SCOPED_TRACE(ending);
        environment.set("CFF_END_OPENING", ending);
        std::string expectedOut;
        std::string expectedErr;
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (files[i].ends_with(ending)) {
                expectedOut += files[i] + ": error (other)\n";
                expectedErr += "cff-model: " + files[i] + ": the worker process reading it " + GetParam().says + "\n";
            } else {
                expectedOut += lines[i];
            }
        }
        const auto run = withPlugin(concat({"--jobs", "2", "--summary"}, files));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, expectedOut);
        EXPECT_EQ(run.err, expectedErr);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CffModelWorkerEnds,
                         ::testing::Values(WorkerEnd{"killed", "9", "was killed by signal 9 (Killed)"},
                                           WorkerEnd{"terminated", "15", "was killed by signal 15 (Terminated)"},
                                           WorkerEnd{"exited", "exit", "exited with status 3"}),
                         [](const auto& end) { return std::string(end.param.name); });

}  // namespace
