/*
 * Decodes an input into two flags, three byte sets and a text, then compares the product splitter
 * and both trim functions with the slow ones. The splitter comes first, and the first difference
 * is returned with the arguments that caused it.
 */
#include <string>
#include <vector>

#include "reader/splitTokens.h"
#include "tests/support/checks/Checks.h"
#include "tests/support/checks/Describe.h"
#include "tests/support/checks/FuzzInput.h"
#include "tests/support/checks/SlowSplitter.h"

namespace cffcheck {
namespace {

// Bytes that the splitter's rules treat specially in some role, so that
// mapped inputs hit set members often.
const std::string kAlphabet = std::string(" '~#,\t\n\r\v\fab(") + '\0' + "\xff";

std::string mapped(std::string text, bool useAlphabet) {
    if (useAlphabet) {
        for (char& c : text) {
            // The cast keeps the index from going negative. The alphabet has 15 bytes, so byte 16
            // becomes the quote at index 1 and byte 13 the zero byte.
            c = kAlphabet[static_cast<unsigned char>(c) % kAlphabet.size()];
        }
    }
    return text;
}

}  // namespace

std::string checkSplitter(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const std::uint8_t control = in.byte();
    const bool keepEmpty = (control & 1) != 0;
    const bool useAlphabet = (control & 2) != 0;
    // The remainders allow 0 to 4 delimiters and 0 to 3 quotes and terminators, empty sets
    // included. The order of these reads is the input format; changing it gives saved inputs
    // another meaning.
    const std::size_t delimiterCount = in.byte() % 5;
    const std::size_t quoteCount = in.byte() % 4;
    const std::size_t terminatorCount = in.byte() % 4;
    const std::string delimiters = mapped(in.take(delimiterCount), useAlphabet);
    const std::string quotes = mapped(in.take(quoteCount), useAlphabet);
    const std::string terminators = mapped(in.take(terminatorCount), useAlphabet);
    const std::string input = mapped(in.rest(), useAlphabet);

    const std::string call = "splitTokens(" + quoted(input) + ", delimiters " + quoted(delimiters) + ", quotes " +
                             quoted(quotes) + ", terminators " + quoted(terminators) + ", keepEmpty " +
                             (keepEmpty ? "true" : "false") + ")";

    // The old element must be gone afterwards: a splitter that appends to the list instead of
    // replacing it fails the comparison.
    std::vector<std::string> tokens{"left over from an earlier call"};
    gtm::import::splitTokens(input, tokens, delimiters, quotes, terminators, keepEmpty);
    const std::vector<std::string> expected = slowSplitTokens(input, delimiters, quotes, terminators, keepEmpty);
    if (tokens != expected) {
        return call + " gave " + describe(tokens) + ", the rules give " + describe(expected);
    }

    // The trims use the decoded delimiters, not fixed whitespace, so an empty set must leave the
    // text unchanged.
    const std::string left = gtm::import::trimLeft(input, delimiters);
    if (left != slowTrimLeft(input, delimiters)) {
        return "trimLeft(" + quoted(input) + ", " + quoted(delimiters) + ") gave " + quoted(left);
    }
    const std::string right = gtm::import::trimRight(input, delimiters);
    if (right != slowTrimRight(input, delimiters)) {
        return "trimRight(" + quoted(input) + ", " + quoted(delimiters) + ") gave " + quoted(right);
    }
    return {};
}

}  // namespace cffcheck
