#include "cff-location-model/Scanner.h"

#include <stdexcept>
#include <string_view>

namespace gtm {

Scanner::Scanner(const std::string& pattern) : pattern_(pattern) {}

Scanner::~Scanner() = default;

bool Scanner::search(const std::string& text, std::uint64_t& offset, bool flag) const {
    if (flag) {
        throw std::invalid_argument("gtm::Scanner::search: the flag is reserved and must be false");
    }
    // Each place where the pattern's first byte occurs is compared with the
    // pattern once: at most the text's length times the pattern's, linear in
    // the text for the short openers the plug-in searches for.
    const std::size_t found = std::string_view(text).find(pattern_);
    if (found == std::string_view::npos) {
        return false;
    }
    offset = static_cast<std::uint64_t>(found);
    return true;
}

}  // namespace gtm
