/*
 * Checks that parseZoneId converts text to a 32-bit id as std::stoi does. Tables of chosen tokens
 * fix the values and the exception texts, then generated tokens go through both functions. For
 * that comparison outcomeOf turns a returned value or a caught exception into an Outcome, so that
 * results and failures can be compared alike.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>

#include "reader/parseZoneId.h"
#include "tests/reader/randomText.h"

namespace gtm::import {
namespace {

// White space and one sign may come first, and reading stops at the first character that is no
// digit. Leading zeros mean that overflow cannot be judged by the number of digits.
TEST(ParseZoneId, ReadsTheLeadingNumber) {
    const struct {
        const char* token;
        std::int32_t id;
    } cases[] = {
        {"7", 7},
        {"-2", -2},
        {"+5", 5},
        {"12abc", 12},
        {" \t\n\v\f\r42", 42},
        {"007", 7},
        {"3)", 3},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"-0", 0},
        {"0000000000000000000000042", 42},
        {"1 2", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        EXPECT_EQ(parseZoneId(c.token), c.id);
    }
}

TEST(ParseZoneId, RejectsTokensWithoutDigits) {
    // The literal is split after \xef because a hex escape takes in every hex digit that follows,
    // so the 5 would become part of it.
    for (const char* token : {"", "abc", "(3", "+", "-", "+-5", "--5", " ", "- 5",
                              "\xef"
                              "5",
                              "x12"}) {
        SCOPED_TRACE(token);
        try {
            parseZoneId(token);
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "invalid stoi argument");
        }
    }
}

TEST(ParseZoneId, RejectsNumbersOutsideThe32BitRange) {
    // Several tokens would look valid after wrapping: 4294967301 is 2^32 + 5 and would give 5, and
    // 18446744073709551617 is 2^64 + 1 and would give 1. Its trailing x does not change the kind
    // of error.
    for (const char* token : {"2147483648", "-2147483649", "99999999999999999999999999", "4294967301",
                              "-9223372036854775809", "18446744073709551617x"}) {
        SCOPED_TRACE(token);
        try {
            parseZoneId(token);
            ADD_FAILURE() << "no exception";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "stoi argument out of range");
        }
    }
}

// What std::stoi makes of a token: the value, or which exception it raises.
struct Outcome {
    enum Kind { Value, Invalid, OutOfRange } kind;
    std::int32_t value;
    // Compares kind and value, so both failure kinds must carry the same fixed value, here 0.
    bool operator==(const Outcome&) const = default;
};

// Other exception types are not caught and fail the test. The message is left out because its
// wording differs between standard libraries.
template <typename Convert>
Outcome outcomeOf(Convert convert) {
    try {
        return {Outcome::Value, convert()};
    } catch (const std::invalid_argument&) {
        return {Outcome::Invalid, 0};
    } catch (const std::out_of_range&) {
        return {Outcome::OutOfRange, 0};
    }
}

std::string randomToken(std::mt19937& random) {
    // The NUL needs the count constructor, since "\0" would convert to an empty string. Numbers
    // next to the limits make the sign matter: 2147483648 is out of range, but with a minus it is
    // the smallest valid id.
    static const std::string pieces[] = {" ",
                                         "\t",
                                         "\n",
                                         "\v",
                                         "\f",
                                         "\r",
                                         "+",
                                         "-",
                                         "0",
                                         "1",
                                         "9",
                                         "5",
                                         "a",
                                         "x",
                                         "(",
                                         ")",
                                         "\xff",
                                         "\x80",
                                         std::string(1, '\0'),
                                         "2147483647",
                                         "2147483648",
                                         "4294967296",
                                         "99999999999999999999"};
    return cfftest::randomText(random, pieces, 6);
}

TEST(ParseZoneId, AgreesWithStdStoiOnGeneratedTokens) {
    // The fixed seed lets a failing token be reproduced.
    std::mt19937 random(20240611);
    for (int i = 0; i < 200000; ++i) {
        const std::string token = randomToken(random);
        const Outcome expected = outcomeOf([&] { return std::stoi(token); });
        const Outcome actual = outcomeOf([&] { return parseZoneId(token); });
        ASSERT_EQ(actual, expected) << "token \"" << token << "\"";
    }
}

}  // namespace
}  // namespace gtm::import
