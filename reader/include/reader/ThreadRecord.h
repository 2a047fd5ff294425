#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace gtm::import {

// The leading fields of a thread record body: the zone id and the two words
// after it, as views into the body.
struct ThreadRecord {
    std::int32_t id = 0;
    std::string_view type;  // first word
    std::string_view name;  // second word
};

// Reads a record's body, which ends at the first ")" of text or at its end,
// as formatted stream extraction of an int and two strings would read the
// body alone: white space skipped before each, the id a decimal with an
// optional sign, each word the bytes up to the next white space. Nothing
// when the stream would fail on the id (no digit, or a value beyond 32
// bits), in which case it reads no word either. A word that is missing is an
// empty view at the place where reading stopped. The reading never passes
// the body's end: a ")" is neither white space nor part of a number, and it
// ends a word.
std::optional<ThreadRecord> readThreadRecord(std::string_view text);

// One word of a record: skips white space from pos, then takes the bytes up
// to the next white space, ")" or the end of text; leaves pos after them.
std::string_view readWord(std::string_view text, std::size_t& pos);

}  // namespace gtm::import
