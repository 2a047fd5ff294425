#include "reader/Scanner.h"

#include <cstring>
#include <stdexcept>

namespace gtm {

Scanner::Scanner(const std::string& pattern) : pattern_(pattern) {}

Scanner::~Scanner() = default;

bool Scanner::search(std::string_view text, std::uint64_t& offset, bool flag) const {
    if (flag) {
        throw std::invalid_argument("gtm::Scanner::search: the flag is reserved and must be false");
    }
    if (pattern_.empty()) {
        offset = 0;
        return true;
    }
    // glibc's memmem is a two-way search: linear in the text, whatever the
    // pattern, and far faster than a byte loop on long settings blocks.
    const void* hit = ::memmem(text.data(), text.size(), pattern_.data(), pattern_.size());
    if (hit == nullptr) {
        return false;
    }
    offset = static_cast<std::uint64_t>(static_cast<const char*>(hit) - text.data());
    return true;
}

}  // namespace gtm
