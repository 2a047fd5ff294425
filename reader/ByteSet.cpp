/*
 * Fills a table of flags indexed by byte value; adding a byte twice changes nothing.
 */
#include "reader/ByteSet.h"

namespace gtm::import {

ByteSet::ByteSet(std::string_view members) { add(members); }

void ByteSet::add(std::string_view members) {
    for (const char byte : members) {
        // Where char is signed, byte 0xE9 would otherwise be index -23.
        member_[static_cast<unsigned char>(byte)] = true;
    }
}

}  // namespace gtm::import
