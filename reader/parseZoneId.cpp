/*
 * Turns the leading signed decimal of a token into a 32-bit id, with std::stoi's exception types
 * for failures; bytes after the digits are ignored.
 */
#include "reader/parseZoneId.h"

#include <stdexcept>

#include "readSignedDecimal.h"

namespace gtm::import {

std::int32_t parseZoneId(std::string_view token) {
    const SignedDecimal number = readSignedDecimal(token);
    if (!number.digits) {
        throw std::invalid_argument("invalid stoi argument");
    }
    if (number.outOfRange) {
        throw std::out_of_range("stoi argument out of range");
    }
    return number.value;
}

}  // namespace gtm::import
