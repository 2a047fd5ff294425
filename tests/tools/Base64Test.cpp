/*
 * Checks that base64Encode and base64Decode undo each other on fixed and random bytes, and that
 * decoding refuses text the encoder would not produce.
 */
#include "tools/common/base64.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(Base64, KnownVectorsBothWays) {
    // RFC 4648, section 10.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\0\xFF", 2), "AP8="},
    };
    for (const auto& [bytes, text] : vectors) {
        SCOPED_TRACE(text);
        EXPECT_EQ(cfftools::base64Encode(bytes), text);
        EXPECT_EQ(cfftools::base64Decode(text), bytes);
    }
}

TEST(Base64, RefusesWhatIsNotCanonical) {
    // In "Zh==" the h stands for 33, 100001 in binary, so the four low bits that belong to no byte
    // are not zero; the g of "Zg==" is 100000.
    for (const char* text : {"Zg=", "Zg", "Z===", "Zg==Zg==", "Zh==", "Zm9=", "Zm 9", "Zm9v\n", "====", "Zg=a"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(cfftools::base64Decode(text));
    }
}

TEST(Base64, RandomBytesComeBack) {
    std::mt19937 random(12);
    for (int round = 0; round < 200; ++round) {
        // Lengths run from 0 to 39, with and without padding.
        std::string bytes(static_cast<std::size_t>(random() % 40), '\0');
        for (auto& b : bytes) b = static_cast<char>(random() & 0xFFU);
        EXPECT_EQ(cfftools::base64Decode(cfftools::base64Encode(bytes)), bytes);
    }
}

}  // namespace
