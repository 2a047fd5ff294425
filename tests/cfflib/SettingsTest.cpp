/*
 * Checks how settings blocks are read as text: which stored kinds are accepted, what a failed
 * request leaves behind and how a reused string behaves. Each file starts from the default content
 * of TestCaseFile, which has a "Location Model" block with the text "(model)"; set() and remove()
 * change it and write() puts it on disk before open() reads it. The return value says whether a
 * block was found, the string gets its text, and a block of a wrong kind ends in a CffFormatError.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "cff/CffBase.h"
#include "cff/CffFormatError.h"
#include "tests/cfflib/CaseFileTest.h"
#include "tests/support/TestCaseFile.h"

namespace {

using cfftest::TestCaseFile;
using namespace std::string_literals;
using zelvor::CffBase;
using zelvor::RawCaseWriter;
using zelvor::StringPadding;

class SettingsTest : public cfftest::CaseFileTest {};

TEST_F(SettingsTest, EachAcceptedKindGivesItsExactText) {
    // The length 7 keeps the NUL and what follows it; without it the string would end after "(a".
    const std::string withNul("(a\0b)\n\xff", 7);
    struct Block {
        const char* name;
        // Called with the writer and the dataset path when the file is written, so each row can
        // store its block in a different form.
        TestCaseFile::Write write;
        std::string expected;
    };
    const Block blocks[] = {
        {"bytes, NUL and high bytes kept", cfftest::bytes(withNul), withNul},
        {"empty bytes", cfftest::bytes(""), ""},
        {"fixed string, null-padded",
         [](RawCaseWriter& out, const std::string& path) {
             // The text has 15 characters in a field of 20, so five NULs of padding must go. The
             // empty dimensions make it a single string, not an array of one.
             out.writeFixedStrings(path, {}, {"(39 (3 wall a))"}, 20, StringPadding::NullPad);
         },
         "(39 (3 wall a))"},
        {"fixed string, null-terminated",
         [](RawCaseWriter& out, const std::string& path) {
             // The five bytes fill the field completely, yet the text ends at the first NUL: "cd"
             // is dropped, unlike with null padding, where inner NULs are kept.
             out.writeFixedStrings(path, {}, {std::string("ab\0cd", 5)}, 5, StringPadding::NullTerm);
         },
         "ab"},
        {"fixed string, space-padded, text ending in a newline",
         [](RawCaseWriter& out, const std::string& path) {
             // Four blanks of padding follow the newline. Trimming has to take blanks alone;
             // removing whitespace in general would lose the newline.
             out.writeFixedStrings(path, {}, {"line\n"}, 9, StringPadding::SpacePad);
         },
         "line\n"},
        {"variable-length string",
         [](RawCaseWriter& out, const std::string& path) {
             out.writeVariableStrings(path, {}, {std::string("(69 (fluid 5))")}, zelvor::CharacterSet::Utf8);
         },
         "(69 (fluid 5))"},
        {"null variable-length string",
         [](RawCaseWriter& out, const std::string& path) { out.writeVariableStrings(path, {}, {std::nullopt}); }, ""},
    };
    for (const Block& b : blocks) {
        SCOPED_TRACE(b.name);
        TestCaseFile().set("/settings/Thread Variables", b.write).write(file());
        auto provider = open(file());
        std::string text = "stale";
        // True also for the empty bytes and the null string: a block that is there but empty
        // differs from an absent one just by this return value.
        EXPECT_TRUE(provider->readSettingsText(0, "Thread Variables", text, CffBase::_defaultSettingsPath));
        EXPECT_EQ(text, b.expected);
    }
}

TEST_F(SettingsTest, RequestsThatFindNoBlockGiveFalseAndEmptyText) {
    // A decoy outside the settings group, under the same name as the default block inside it, so a
    // request that escapes the group would return "at the root".
    TestCaseFile().set("/Location Model", cfftest::bytes("at the root")).write(file());
    auto provider = open(file());
    struct Request {
        const char* name;
        int caseIndex;
        std::string block;
        std::string path;
    };
    // The s suffix keeps the full 16 characters of the name with the NUL; as a plain C string it
    // would be the valid name "Location Model" and the request would succeed.
    const Request requests[] = {
        {"absent block", 0, "Thread Variables", CffBase::_defaultSettingsPath},
        {"other case index", 1, "Location Model", CffBase::_defaultSettingsPath},
        {"empty name", 0, "", CffBase::_defaultSettingsPath},
        // Would reach the block at the root if names were taken as paths.
        {"name that is a path", 0, "../Location Model", CffBase::_defaultSettingsPath},
        {"dot", 0, ".", CffBase::_defaultSettingsPath},
        // Would reach "Location Model" if the name were cut at the NUL.
        {"name with a NUL", 0, "Location Model\0x"s, CffBase::_defaultSettingsPath},
        {"absent settings group", 0, "Location Model", "/nowhere"},
    };
    for (const Request& r : requests) {
        SCOPED_TRACE(r.name);
        std::string text = "stale";
        EXPECT_FALSE(provider->readSettingsText(r.caseIndex, r.block, text, r.path));
        EXPECT_EQ(text, "");
    }
    std::string text;
    // Shows that the block was there all along, so the requests above failed for their own
    // reasons, and that failed requests leave the provider usable.
    EXPECT_TRUE(provider->readSettingsText(0, "Location Model", text, CffBase::_defaultSettingsPath));
    EXPECT_EQ(text, "(model)");
}

// One string read block after block, as the build reuses its buffer: each
// read leaves exactly that block, whether the string held more or less.
TEST_F(SettingsTest, ReadsIntoAReusedStringGiveEachBlockExactly) {
    const std::string longText(5000, 'x');
    TestCaseFile()
        .set("/settings/long", cfftest::bytes(longText))
        .set("/settings/short", cfftest::bytes("(69 (a 1))"))
        .set("/settings/empty", cfftest::bytes(""))
        .set("/settings/string",
             [](RawCaseWriter& out, const std::string& path) {
                 out.writeFixedStrings(path, {}, {"fixed"}, 8, StringPadding::NullPad);
             })
        .write(file());
    auto provider = open(file());
    struct Read {
        const char* block;
        bool found;
        std::string expected;
    };
    // Each different kind of answer comes straight after the 5000 characters, where leftovers
    // would show. The last read follows the absent block, so the string also has to grow again
    // from empty.
    const Read reads[] = {{"long", true, longText}, {"short", true, "(69 (a 1))"}, {"long", true, longText},
                          {"empty", true, ""},      {"long", true, longText},      {"string", true, "fixed"},
                          {"long", true, longText}, {"absent", false, ""},         {"short", true, "(69 (a 1))"}};
    std::string text;
    for (const Read& r : reads) {
        SCOPED_TRACE(r.block);
        EXPECT_EQ(provider->readSettingsText(0, r.block, text, CffBase::_defaultSettingsPath), r.found);
        EXPECT_EQ(text, r.expected);
    }
}

TEST_F(SettingsTest, NoFileOpenGivesFalse) {
    // Built directly instead of through open(), to have a provider that has not started reading.
    // The second half repeats the request after a failed start, which must leave it in the same
    // state.
    zelvor::CffFileProvider provider;
    std::string text = "stale";
    EXPECT_FALSE(provider.readSettingsText(0, "Location Model", text, CffBase::_defaultSettingsPath));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(provider.startReading(file("missing.h5"), zelvor::CffDataClass::Case));
    text = "stale";
    EXPECT_FALSE(provider.readSettingsText(0, "Location Model", text, CffBase::_defaultSettingsPath));
    EXPECT_EQ(text, "");
}

TEST_F(SettingsTest, NoSettingsGroupIsValid) {
    TestCaseFile().remove("/settings").write(file());
    auto provider = open(file());
    std::string text = "stale";
    EXPECT_FALSE(provider->readSettingsText(0, "Location Model", text, CffBase::_defaultSettingsPath));
    EXPECT_EQ(text, "");
}

// A caller may name another settings group; a block of a wrong kind there is
// refused when it is read.
TEST_F(SettingsTest, OtherSettingsPathIsCheckedOnRead) {
    // The integer dataset does not stop the file from opening, since this group is not the default
    // one. The path is given once with a trailing slash and once without; both must lead to the
    // same group.
    TestCaseFile()
        .set("/other", cfftest::group())
        .set("/other/good", cfftest::bytes("other text"))
        .set("/other/bad", cfftest::integers(zelvor::IntegerType::int32(), {1}, {7}))
        .write(file());
    auto provider = open(file());
    std::string text;
    EXPECT_TRUE(provider->readSettingsText(0, "good", text, "/other/"));
    EXPECT_EQ(text, "other text");
    // Caught by hand because the exception's contents are checked too. ADD_FAILURE is reached when
    // nothing is thrown.
    try {
        provider->readSettingsText(0, "bad", text, "/other");
        ADD_FAILURE() << "no CffFormatError";
    } catch (const zelvor::CffFormatError& e) {
        EXPECT_EQ(e.dataset(), "/other/bad");
        // rfind with position 0 matches at the start alone, so this is a prefix test; the rest of
        // the message is left open.
        EXPECT_EQ(std::string(e.what()).rfind(file() + ": /other/bad: expected a settings block", 0), 0u) << e.what();
    }
}

TEST_F(SettingsTest, LargeBlockReadsWhole) {
    std::string big(10u << 20, 'x');
    // Marks every 4093rd byte with a changing value: 0, then 253, then 250. The step is no
    // multiple of 256 or 4096, so a piece that is shifted, repeated or missing changes the text.
    for (std::size_t i = 0; i < big.size(); i += 4093) big[i] = static_cast<char>(i % 256);
    TestCaseFile().set("/settings/Tavorin Variables", cfftest::bytes(big)).write(file());
    auto provider = open(file());
    std::string text;
    EXPECT_TRUE(provider->readSettingsText(0, "Tavorin Variables", text, CffBase::_defaultSettingsPath));
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts on a failure.
    EXPECT_TRUE(text == big) << "the text differs from the 10 MiB written";
}

}  // namespace
