#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "reader/ByteSet.h"
#include "reader/findWhiteSpace.h"
#include "reader/readSignedDecimal.h"

namespace gtm::import {

// The leading fields of a thread record body as views into the body, so that
// a reader stores strings only for the records it keeps. Same reading as
// ThreadRecord: stream extraction of an int and two words.
struct ThreadRecordFields {
    bool idRead = false;  // false: no id could be read, the words are empty
    std::int32_t id = 0;  // on overflow the extreme value, with idRead false
    std::string_view type;
    std::string_view name;
};

namespace threadrecord {

// Skips white space from pos, then returns the bytes up to the next white
// space or the end; empty (the stream would fail) when only white space is
// left.
inline std::string_view readWord(std::string_view body, std::size_t& pos) {
    // Nearly always a single blank stands before a word.
    if (pos < body.size() && body[pos] == ' ') {
        ++pos;
    }
    pos = skipWhiteSpace(body.data(), pos, body.size());
    const std::size_t begin = pos;
    pos = findWhiteSpace(body.data(), pos, body.size());
    return body.substr(begin, pos - begin);
}

// The fields of a record whose id was read, with the words after it.
inline ThreadRecordFields withWords(ThreadRecordFields fields, std::int32_t id, std::string_view body,
                                    std::size_t pos) {
    fields.id = id;
    fields.idRead = true;
    fields.type = readWord(body, pos);
    if (!fields.type.empty()) {
        fields.name = readWord(body, pos);
    }
    return fields;
}

}  // namespace threadrecord

inline ThreadRecordFields readThreadRecordFields(std::string_view body) {
    ThreadRecordFields fields;
    // A body that cannot start a number is decided by its first byte; nested
    // openers "(39 ((39 (..." all end here. An empty or blank body leaves the
    // id at its initial value, as the stream does.
    if (body.empty()) {
        return fields;
    }
    const char first = body.front();
    if (!isDigit(first) && !isWhiteSpace(first) && first != '+' && first != '-') {
        return fields;
    }
    // Ids of up to nine digits right at the start, as a solver writes them,
    // cannot overflow and are read here; the rest goes the general way.
    constexpr std::size_t kSafeDigits = 9;
    if (isDigit(first)) {
        std::int32_t value = 0;
        std::size_t pos = 0;
        while (pos < body.size() && pos < kSafeDigits && isDigit(body[pos])) {
            value = value * 10 + (body[pos] - '0');
            ++pos;
        }
        if (pos == body.size() || !isDigit(body[pos])) {
            return threadrecord::withWords(fields, value, body, pos);
        }
    }
    const SignedDecimal number = readSignedDecimal(body, 0);
    // Without digits the stream stores 0, beyond the range the extreme value;
    // either way it fails and the words stay empty.
    fields.id = number.digits ? number.value : 0;
    if (!number.digits || number.outOfRange) {
        return fields;
    }
    return threadrecord::withWords(fields, number.value, body, number.end);
}

}  // namespace gtm::import
