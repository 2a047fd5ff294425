/*
 * Holds parseThreadRecord to the behaviour of formatted stream extraction. A small table fixes
 * results by hand, and a generated test compares the parser with streamRead, the reference built
 * on std::istringstream, over many random bodies. Both look at the same four fields, including the
 * id that remains when reading it fails.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "reader/ThreadRecord.h"
#include "tests/reader/randomText.h"

namespace gtm::import {
namespace {

// The fields as a stream reads them: an int, then two words.
ThreadRecord streamRead(const std::string& body) {
    ThreadRecord record;
    // Starts at zero because extraction from an empty or blank body fails before it stores
    // anything.
    int id = 0;
    std::istringstream is(body);
    is >> id;
    // Has to be taken before the words are read: for the body "5" the missing type would set the
    // same fail flag, though the id was read well.
    record.idRead = !is.fail();
    // Copied even after a failure, since a number out of range leaves the nearest limit:
    // 99999999999 gives INT32_MAX.
    record.id = id;
    is >> record.type >> record.name;
    // After a failed id the stream refuses further reads, so "abc wall x" leaves type and name
    // untouched.
    return record;
}

// Uses EXPECT for each field, so one bad record reports all its differing fields.
void expectSame(const ThreadRecord& actual, const ThreadRecord& expected) {
    EXPECT_EQ(actual.idRead, expected.idRead);
    EXPECT_EQ(actual.id, expected.id);
    EXPECT_EQ(actual.type, expected.type);
    EXPECT_EQ(actual.name, expected.name);
}

TEST(ThreadRecord, ReadsIdTypeAndName) {
    const struct {
        const char* body;
        bool idRead;
        // Also checked when idRead is false: zero where no number was found, a limit of the range
        // on overflow.
        std::int32_t id;
        // The number stops at the first byte that cannot continue it, so "12abc wall x" has type
        // "abc" and name "wall".
        const char* type;
        const char* name;
    } cases[] = {
        {"7 wall left-side 1", true, 7, "wall", "left-side"},
        {"5 wall", true, 5, "wall", ""},
        {"5", true, 5, "", ""},
        {"12abc wall x", true, 12, "abc", "wall"},
        {"4\nfluid\ncore 1 2", true, 4, "fluid", "core"},
        {"-3 a b", true, -3, "a", "b"},
        {"abc wall x", false, 0, "", ""},
        {"99999999999 wall x", false, INT32_MAX, "", ""},
        {"-99999999999 wall x", false, INT32_MIN, "", ""},
        {"", false, 0, "", ""},
        {" \t\n", false, 0, "", ""},
        {"- 5 a b", false, 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        expectSame(parseThreadRecord(c.body), ThreadRecord{c.idRead, c.id, c.type, c.name});
    }
}

// Takes the generator by reference, so each call moves it on and yields a new body.
std::string randomBody(std::mt19937& random) {
    // Mixes each kind of white space, lone signs, both int limits and their neighbours just
    // outside, digit runs far too long, and numbers that stop early: "1e5" reads as 1 and leaves
    // "e5" for the type.
    static const std::string pieces[] = {" ",
                                         "\t",
                                         "\n",
                                         "\v",
                                         "\f",
                                         "\r",
                                         "  ",
                                         "+",
                                         "-",
                                         "0",
                                         "7",
                                         "12",
                                         "a",
                                         "wall",
                                         "(",
                                         ")",
                                         "(39",
                                         "\xff",
                                         "\x80\xa0",
                                         "\xe9",
                                         std::string(1, '\0'),
                                         "2147483647",
                                         "2147483648",
                                         "-2147483648",
                                         "-2147483649",
                                         "123456789012345678901234567890",
                                         std::string(300, '9'),
                                         "0x1f",
                                         "1e5",
                                         "3.5"};
    return cfftest::randomText(random, pieces, 8);
}

TEST(ThreadRecord, AgreesWithStreamExtractionOnGeneratedBodies) {
    // A fixed seed, so a failing body comes up again on the next run.
    std::mt19937 random(7339);
    for (int i = 0; i < 200000; ++i) {
        const std::string body = randomBody(random);
        const ThreadRecord expected = streamRead(body);
        const ThreadRecord actual = parseThreadRecord(body);
        // ASSERT rather than expectSame: the loop stops at the first mismatch and shows the body
        // that caused it.
        ASSERT_EQ(actual.idRead, expected.idRead) << "body \"" << body << "\"";
        ASSERT_EQ(actual.id, expected.id) << "body \"" << body << "\"";
        ASSERT_EQ(actual.type, expected.type) << "body \"" << body << "\"";
        ASSERT_EQ(actual.name, expected.name) << "body \"" << body << "\"";
    }
}

}  // namespace
}  // namespace gtm::import
