/*
 * Splits a record's text into a signed decimal id, a type word and a name word, both words being
 * views into the caller's text.
 */
#include "reader/ThreadRecord.h"

#include <cstddef>

#include "characterClasses.h"
#include "readSignedDecimal.h"

namespace gtm::import {

// Leaves pos on the byte that ended the word, where the next call goes on. The result is empty
// when the text runs out or a word-ending byte comes first.
std::string_view readWord(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && isWhiteSpace(text[pos])) {
        ++pos;
    }
    const std::size_t begin = pos;
    while (pos < text.size() && !kWordEnds.contains(text[pos])) {
        ++pos;
    }
    return text.substr(begin, pos - begin);
}

std::optional<ThreadRecord> readThreadRecord(std::string_view text) {
    const SignedDecimal number = readSignedDecimal(text);
    if (!number.digits || number.outOfRange) {
        return std::nullopt;
    }
    ThreadRecord record{number.value, {}, {}};
    std::size_t pos = number.end;
    record.type = readWord(text, pos);
    // A stream that found no first word has failed and reads no second one.
    record.name = record.type.empty() ? record.type : readWord(text, pos);
    return record;
}

}  // namespace gtm::import
