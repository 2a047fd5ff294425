/*
 * Checks readThreadRecord against plain stream extraction. Both ways of reading reduce a text to
 * the same Fields value, which the tests compare with its equality operator and print through its
 * stream operator when they differ. A table of fixed texts pins the expected results by hand, and
 * a seeded random run then compares the two readers on 200000 texts. The product side also checks
 * that the views it gets point into the body.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

#include "reader/ThreadRecord.h"
#include "tests/reader/randomText.h"

namespace gtm::import {
namespace {

// The fields of a body as one comparable value: whether the id was read,
// the id, the two words.
struct Fields {
    // When this stays false the other members keep their defaults, so two results without an id
    // always compare equal.
    bool idRead = false;
    std::int32_t id = 0;
    std::string type;
    std::string name;
    bool operator==(const Fields&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Fields& fields) {
    return out << (fields.idRead ? "id " + std::to_string(fields.id) : std::string("no id")) << ", type \""
               << fields.type << "\", name \"" << fields.name << "\"";
}

// As a stream reads them from the body, the text up to its first ")": an
// int, then two words. A record whose id the stream cannot read is not
// stored, so only whether it was read counts then.
Fields streamRead(const std::string& text) {
    Fields fields;
    int id = 0;
    // Without a ")" find returns npos and substr takes the whole text; with ")" as the first byte
    // the body is empty and no id is read.
    std::istringstream is(text.substr(0, text.find(')')));
    // An out-of-range number such as 99999999999 sets the fail state as "abc" does. The value the
    // stream leaves in id is then dropped, which is why it is read into a local first.
    if (is >> id) {
        fields.idRead = true;
        fields.id = id;
        is >> fields.type >> fields.name;
    }
    return fields;
}

// As readThreadRecord reads them; every view it gives lies inside the body.
Fields productRead(const std::string& text) {
    // Returned unchanged when no record is read, which matches what streamRead gives for an
    // unreadable id.
    Fields fields;
    if (const auto record = readThreadRecord(text)) {
        const std::string_view body = std::string_view(text).substr(0, text.find(')'));
        const auto inside = [&](std::string_view word) {
            // The end itself is allowed, so an empty word may sit just past the body's last byte,
            // as the missing name of "5 wall" can.
            return word.data() >= body.data() && word.data() + word.size() <= body.data() + body.size();
        };
        EXPECT_TRUE(inside(record->type) && inside(record->name)) << "text \"" << text << "\"";
        // The words are copied into strings because the views point into text, which may be a
        // temporary made from a string literal.
        fields = {true, record->id, std::string(record->type), std::string(record->name)};
    }
    return fields;
}

TEST(ThreadRecord, ReadsIdTypeAndName) {
    // Rows without an id carry 0 and empty words to equal a default Fields. In "12abc wall x" the
    // number stops at the first letter, giving id 12, type "abc" and name "wall"; the x is not
    // read.
    const struct {
        const char* body;
        bool idRead;
        std::int32_t id;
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
        {"99999999999 wall x", false, 0, "", ""},
        {"-99999999999 wall x", false, 0, "", ""},
        {"", false, 0, "", ""},
        {" \t\n", false, 0, "", ""},
        {"- 5 a b", false, 0, "", ""},
        // The body ends at the first ")".
        {"8 wall) name", true, 8, "wall", ""},
        {"8 wall a)b c", true, 8, "wall", "a"},
        {"9)", true, 9, "", ""},
        {")7 a b", false, 0, "", ""},
        {" \n) 7", false, 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // The parentheses keep the commas inside the braces from being taken as macro argument
        // separators.
        EXPECT_EQ(productRead(c.body), (Fields{c.idRead, c.id, c.type, c.name}));
    }
}

std::string randomBody(std::mt19937& random) {
    // Pieces are joined without separators, so they also form new tokens: "-" and "7" give -7,
    // "12" and "a" give id 12 with type "a". The numbers on both sides of the 32-bit limits test
    // where reading must start to fail. The zero byte needs the count constructor, since a literal
    // would end at it.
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

TEST(ThreadRecord, AgreesWithStreamExtractionOnGeneratedTexts) {
    // The fixed seed makes a failing body come up again on the next run.
    std::mt19937 random(7339);
    for (int i = 0; i < 200000; ++i) {
        const std::string body = randomBody(random);
        // Stops at the first difference, so one fault does not print thousands of bodies.
        ASSERT_EQ(productRead(body), streamRead(body)) << "body \"" << body << "\"";
    }
}

}  // namespace
}  // namespace gtm::import
