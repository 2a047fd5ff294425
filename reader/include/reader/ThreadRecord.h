#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gtm::import {

// The three leading fields of a thread record body, read the way formatted
// stream extraction reads an int and two words.
struct ThreadRecord {
    bool idRead = false;  // false: no id could be read, the words are empty
    std::int32_t id = 0;  // on overflow the extreme value, with idRead false
    std::string type;     // first word
    std::string name;     // second word
};

// Parses body exactly as std::istringstream >> int >> string >> string would,
// without building a stream.
ThreadRecord parseThreadRecord(std::string_view body);

}  // namespace gtm::import
