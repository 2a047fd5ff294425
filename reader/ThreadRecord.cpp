#include "reader/ThreadRecord.h"

#include <cstddef>

#include "reader/ByteSet.h"
#include "reader/readSignedDecimal.h"

namespace gtm::import {
namespace {

// Reads a word the way stream extraction into a string does: skips white
// space, then takes bytes up to the next white space or the end. Returns false
// (the stream would fail) when nothing but white space is left.
bool readWord(std::string_view body, std::size_t& pos, std::string& word) {
    while (pos < body.size() && isWhiteSpace(body[pos])) {
        ++pos;
    }
    if (pos >= body.size()) {
        return false;
    }
    const std::size_t begin = pos;
    while (pos < body.size() && !isWhiteSpace(body[pos])) {
        ++pos;
    }
    word.assign(body.substr(begin, pos - begin));
    return true;
}

bool isBlank(std::string_view body) {
    for (const char byte : body) {
        if (!isWhiteSpace(byte)) {
            return false;
        }
    }
    return true;
}

}  // namespace

ThreadRecord parseThreadRecord(std::string_view body) {
    ThreadRecord record;
    // An empty or blank body: the stream fails before the id is assigned, so
    // it keeps its initial value.
    if (isBlank(body)) {
        return record;
    }
    const SignedDecimal number = readSignedDecimal(body, 0);
    // Without digits the stream stores 0, beyond the range the extreme value;
    // either way it fails and the words stay empty.
    record.id = number.digits ? number.value : 0;
    if (!number.digits || number.outOfRange) {
        return record;
    }
    record.idRead = true;
    std::size_t pos = number.end;
    if (readWord(body, pos, record.type)) {
        readWord(body, pos, record.name);
    }
    return record;
}

}  // namespace gtm::import
