/*
 * Checks that a case file survives being turned into a JSON description and written back as a case
 * file. The round trip runs the two command line tools in turn and compares the reading tool's
 * output for the original and the copy in six forms, rather than comparing the files' bytes. It is
 * applied to the bundled examples and to pseudo-random cases from a fixed seed. Two further tests
 * call the description function directly, for its base64 form and for its errors.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <random>
#include <set>

#include "cfflib/writer/writeCaseFile.h"
#include "runTool.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"
#include "tools/cff-model/run.h"
#include "tools/cff-write-case/run.h"
#include "tools/report/CaseError.h"
#include "tools/report/describeCaseFile.h"

namespace {

using nlohmann::json;

// The plug-in option goes in front of the caller's arguments, so the file name that callers put
// last stays last.
cfftest::ToolRun cffModel(std::vector<std::string> args) {
    args.insert(args.begin(), {"--plugin", CFF_PLUGIN_PATH});
    return cfftest::runTool(cffmodel::run, args);
}

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty: that matches at every position and the
// loop would not end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
        text.replace(pos, from.size(), to);
    }
    return text;
}

// Every output of cff-model for file, with the file's name taken out so that
// two files can be compared.
std::vector<std::string> everyOutput(const std::string& file) {
    std::vector<std::string> outputs;
    for (const std::vector<std::string>& form :
         {std::vector<std::string>{}, {"--json"}, {"--dot"}, {"--settings"}, {"--summary"}, {"--description"}}) {
        auto args = form;
        args.push_back(file);
        const auto run = cffModel(args);
        // Status, output and error text go into one string, so a form that fails or warns for one
        // file must do the same for the other.
        outputs.push_back(std::to_string(run.status) + "\n" + replaceAll(run.out, file, "FILE") + "\n" +
                          replaceAll(run.err, file, "FILE"));
    }
    return outputs;
}

// cff-model --description a.h5 > a.json && cff-write-case a.json b.h5: b must
// give every output that a gives.
void expectRoundTrip(const std::string& original, const cfftest::TempDir& dir) {
    const auto described = cffModel({"--description", original});
    ASSERT_EQ(described.status, 0) << described.err;
    const std::string descriptionFile = dir.file("again.json");
    cfftest::writeFileBytes(descriptionFile, described.out);
    const std::string copy = dir.file("again.h5");
    // EveryExample passes one directory for all its files, so again.h5 already exists from the
    // second example on; hence --force.
    const auto written = cfftest::runTool(cffwrite::run, {"--force", descriptionFile, copy});
    // Side lists may name cell zones the case does not hold: warnings only.
    ASSERT_EQ(written.status, 0) << written.err;

    const auto before = everyOutput(original);
    const auto after = everyOutput(copy);
    // A fatal check, because the loop below indexes both lists with the size of the first.
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(before[i], after[i]);
    }
}

TEST(DescriptionRoundTrip, EveryExample) {
    cfftest::TempDir dir;
    std::size_t examples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(CFF_EXAMPLES_DIR)) {
        if (entry.path().extension() != ".h5") continue;
        SCOPED_TRACE(entry.path().string());
        expectRoundTrip(entry.path().string(), dir);
        ++examples;
    }
    // Without a lower bound, a wrong or empty examples directory would let the test pass without
    // checking a file.
    EXPECT_GE(examples, 2U);
}

// Mostly plain text, with multi-byte UTF-8, controls and (unless utf8Only)
// bare high bytes.
std::string randomBytes(std::mt19937& random, std::size_t maxLength, bool allowNul, bool utf8Only = false) {
    // The two bare high bytes must stay last: utf8Only leaves them out by shortening the range
    // from 11 choices to 9. The length counts pieces, not bytes, so maxLength 6 can give 18 bytes
    // when each piece is the three-byte character.
    static const std::string pieces[] = {"a",  "Z",  "-",  " ",    "\xC3\xBC", "\xE6\xB8\xA9",
                                         "\n", "\"", "\\", "\xFF", "\x80"};
    const std::size_t choices = std::size(pieces) - (utf8Only ? 2 : 0);
    const std::size_t length = random() % (maxLength + 1);
    std::string out;
    for (std::size_t i = 0; i < length; ++i) out += pieces[random() % choices];
    // Text behind the NUL shows whether a reader or writer cuts the string there. The NUL is built
    // by count because a literal "\0tail" would convert to an empty string.
    if (allowNul && random() % 3 == 0) out += std::string(1, '\0') + "tail";
    return out;
}

// Cases of every shape the description can hold: unnamed and oddly named
// zones, all info and size kinds, side lists with repeats and unknown cell
// zones, settings blocks that the reader parses and blocks of raw bytes.
zelvor::CaseDescription randomCase(std::mt19937& random) {
    zelvor::CaseDescription d;
    std::set<std::int32_t> used;
    // Cell and face zones draw from one set, since the description parser rejects an id used twice
    // even across the two classes. Ids run from -5 to 54, so negative ones and zero occur. At most
    // 9 of the 60 values are taken, so the loop finds a free one quickly.
    const auto freshId = [&] {
        std::int32_t id = 0;
        do {
            id = static_cast<std::int32_t>(random() % 60) - 5;
        } while (!used.insert(id).second);
        return id;
    };
    const std::size_t cells = random() % 5;
    for (std::size_t i = 0; i < cells; ++i) {
        zelvor::CaseCellZone zone;
        zone.id = freshId();
        zone.name = randomBytes(random, 6, false);
        zone.type = random() % 2 ? "fluid" : randomBytes(random, 4, false);
        for (auto& v : zone.info) v = random() % 4 == 0 ? static_cast<std::int32_t>(random() % 3) : 0;
        for (auto& v : zone.size) v = random() % 2 ? random() : 0;
        d.cellZones.push_back(zone);
    }
    const std::size_t faces = random() % 6;
    for (std::size_t i = 0; i < faces; ++i) {
        zelvor::CaseFaceZone zone;
        zone.id = freshId();
        zone.name = randomBytes(random, 6, false);
        zone.type = randomBytes(random, 5, false);
        for (auto& v : zone.info) v = random() % 3 == 0 ? static_cast<std::int32_t>(random() % 70) - 10 : 0;
        // The shift gives sizes beyond 32 bits, up to just under 2^52, so a size cut to 32 bits on
        // the way would show.
        for (auto& v : zone.size) v = random() % 2 ? (std::uint64_t{random()} << 20U) : 0;
        for (auto* side : {&zone.cells0, &zone.cells1}) {
            const std::size_t n = random() % 3;
            for (std::size_t k = 0; k < n; ++k) {
                // About three in four entries pick an existing cell zone, possibly the same one
                // twice. The rest, and all of them when there are no cell zones, are numbers from
                // 0 to 99 that may name nothing.
                side->push_back(!d.cellZones.empty() && random() % 4 != 0
                                    ? d.cellZones[random() % d.cellZones.size()].id
                                    : static_cast<std::int32_t>(random() % 100));
            }
        }
        d.faceZones.push_back(zone);
    }
    if (random() % 2) d.settings.emplace_back("Location Model", randomBytes(random, 30, true));
    if (random() % 2) {
        std::string threads;
        for (const auto& zone : d.faceZones) threads += "(39 (" + std::to_string(zone.id) + " periodic z 1))\n";
        d.settings.emplace_back("Thread Variables", threads);
    }
    if (random() % 2) {
        std::string ids;
        for (const auto& zone : d.cellZones) ids += " " + std::to_string(zone.id);
        d.settings.emplace_back("Tavorin Variables", "(69 (x (" + ids + ")))");
    }
    // JSON member names are Unicode, so block names are UTF-8.
    if (random() % 2) {
        // The suffix keeps the name from being empty, "." or "..", and from matching one of the
        // three block names above.
        d.settings.emplace_back(randomBytes(random, 5, false, true) + "block", randomBytes(random, 40, true));
    }
    // Block names hold no "/" and are not "." or "..".
    for (auto& [name, text] : d.settings) name = replaceAll(name, "/", "_");
    return d;
}

TEST(DescriptionRoundTrip, GeneratedCases) {
    // The fixed seed repeats the same cases on each run, so a failing round number can be looked
    // at again.
    std::mt19937 random(20261223);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        cfftest::TempDir dir;
        const std::string original = dir.file("original.h5");
        zelvor::writeCaseFile(original, randomCase(random));
        expectRoundTrip(original, dir);
    }
}

TEST(DescribeCaseFile, GivesEverySettingsBlockByteForByte) {
    cfftest::TempDir dir;
    zelvor::CaseDescription d;
    // The name is valid UTF-8 and comes back as plain text; the type ends in a bare FF byte and
    // must come back as base64, 62 61 64 FF giving YmFk/w==.
    d.cellZones = {{.id = 1, .name = "caf\xC3\xA9", .type = "bad\xFF"}};
    // The explicit length 4 keeps the NUL and what follows it in the block.
    d.settings = {{"Location Model", std::string("a\0b\xFE", 4)}, {"Notes", "plain\n"}};
    const std::string file = dir.file("c.h5");
    zelvor::writeCaseFile(file, d);

    EXPECT_EQ(json(cffreport::describeCaseFile(file)), json::parse(R"({
      "face_zones": [],
      "cell_zones": [{"id": 1, "name": "café", "type": {"base64": "YmFk/w=="}}],
      "settings": {"Location Model": {"base64": "YQBi/g=="}, "Notes": "plain\n"}
    })"));
}

TEST(DescribeCaseFile, FailuresAreCaseErrorsOfTheirKind) {
    cfftest::TempDir dir;
    cfftest::writeFileBytes(dir.file("text.h5"), "no HDF5 here");
    const std::pair<std::string, cffreport::ErrorKind> cases[] = {
        {dir.file("gone.h5"), cffreport::ErrorKind::NotFound},
        {dir.file("text.h5"), cffreport::ErrorKind::NotHdf5},
        {dir.path().string(), cffreport::ErrorKind::NotRegular},
    };
    for (const auto& [file, kind] : cases) {
        SCOPED_TRACE(file);
        try {
            cffreport::describeCaseFile(file);
            // Reached only when the call returns. An exception of another type is not caught here,
            // and GoogleTest reports it as a failure.
            ADD_FAILURE() << "no error";
        } catch (const cffreport::CaseError& e) {
            EXPECT_EQ(e.kind(), kind);
            EXPECT_TRUE(std::string(e.what()).starts_with(file + ": ")) << e.what();
        }
    }
}

}  // namespace
