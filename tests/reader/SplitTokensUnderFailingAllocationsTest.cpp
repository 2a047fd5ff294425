// The splitter stores tokens into the strings a reused list already holds.
// When storing a token fails for want of memory, the list must hold just the
// tokens stored before, never a stale string from the earlier content.

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "reader/splitTokens.h"
#include "tests/support/FailingAllocations.h"

namespace gtm::import {
namespace {

using cfftest::FailingAllocations;

struct Call {
    const char* name;
    std::string delimiters;
    std::string quotes;
};

TEST(SplitTokensUnderFailingAllocations, KeepsOnlyTheTokensStoredBeforeTheFailure) {
    // Tokens too long for a string's inline buffer, so each one allocates.
    const std::string input =
        "first-token-of-the-input second-token-of-the-input 'third token of the input' "
        "fourth-token-of-the-input fifth-token-of-the-input sixth-token-of-the-input";
    const Call calls[] = {{"blankFields", " ", ""}, {"quotedPieces", " ", "'"}};
    for (const Call& call : calls) {
        SCOPED_TRACE(call.name);
        std::vector<std::string> expected;
        splitTokens(input, expected, call.delimiters, call.quotes, "", false);
        ASSERT_GT(expected.size(), 4U);

        bool failedAtLeastOnce = false;
        for (std::size_t nth = 1;; ++nth) {
            SCOPED_TRACE("allocation " + std::to_string(nth) + " fails");
            // Short stale strings, fewer than the tokens: the split assigns to
            // them, then appends to the list.
            std::vector<std::string> tokens{"s1", "s2", "s3", "s4"};
            tokens.reserve(5);
            bool raised = false;
            FailingAllocations::failNth(nth);
            try {
                splitTokens(input, tokens, call.delimiters, call.quotes, "", false);
            } catch (const std::bad_alloc&) {
                raised = true;
            }
            const bool failed = FailingAllocations::failed();
            FailingAllocations::disarm();
            EXPECT_EQ(raised, failed);
            if (!failed) {
                EXPECT_EQ(tokens, expected);
                break;
            }
            failedAtLeastOnce = true;
            ASSERT_LT(tokens.size(), expected.size());
            EXPECT_EQ(tokens, std::vector<std::string>(expected.begin(),
                                                       expected.begin() + static_cast<std::ptrdiff_t>(tokens.size())));
        }
        EXPECT_TRUE(failedAtLeastOnce);
    }
}

}  // namespace
}  // namespace gtm::import
