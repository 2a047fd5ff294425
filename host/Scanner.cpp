/*
 * Searches a text for one stored pattern, byte for byte, through findLiteral.
 */
#include "cff-location-model/Scanner.h"

#include <stdexcept>

#include "literal/findLiteral.h"

namespace gtm {

Scanner::Scanner(const std::string& pattern) : pattern_(pattern) {}

Scanner::~Scanner() = default;

bool Scanner::search(const std::string& text, std::uint64_t& offset, bool flag) const {
    if (flag) {
        throw std::invalid_argument("gtm::Scanner::search: the flag is reserved and must be false");
    }
    const std::size_t found = cfftext::findLiteral(text, pattern_);
    if (found == std::string::npos) {
        return false;
    }
    // Written only on a hit: after false or a throw, the caller's offset keeps its old value.
    offset = static_cast<std::uint64_t>(found);
    return true;
}

}  // namespace gtm
