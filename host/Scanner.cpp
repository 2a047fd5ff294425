#include "reader/Scanner.h"

#include <cstddef>
#include <cstring>
#include <stdexcept>

namespace gtm {
namespace {

// Up to this length a candidate costs at most this many byte compares, so a
// first-byte search stays linear in the text. Longer patterns go to glibc's
// two-way memmem, linear whatever the pattern but with a table built per call.
constexpr std::size_t kShortPattern = 32;

}  // namespace

Scanner::Scanner(const std::string& pattern) : pattern_(pattern) {}

Scanner::~Scanner() = default;

bool Scanner::search(std::string_view text, std::uint64_t& offset, bool flag) const {
    if (flag) {
        throw std::invalid_argument("gtm::Scanner::search: the flag is reserved and must be false");
    }
    const std::size_t length = pattern_.size();
    if (length == 0) {
        offset = 0;
        return true;
    }
    if (length > text.size()) {
        return false;
    }
    const char* const begin = text.data();
    const char* found = nullptr;
    if (length <= kShortPattern) {
        // memchr finds the candidates for the first byte at memory speed;
        // the callers search one record at a time, so the per-call cost of
        // a shift table would dominate.
        const char first = pattern_[0];
        const char* const lastStart = begin + (text.size() - length);
        const char* at = begin;
        while (at <= lastStart) {
            const auto* candidate =
                static_cast<const char*>(std::memchr(at, first, static_cast<std::size_t>(lastStart - at) + 1));
            if (candidate == nullptr) {
                break;
            }
            // The last byte first: most candidates fail there without a call.
            if (candidate[length - 1] == pattern_[length - 1] &&
                std::memcmp(candidate + 1, pattern_.data() + 1, length - 1) == 0) {
                found = candidate;
                break;
            }
            at = candidate + 1;
        }
    } else {
        found = static_cast<const char*>(::memmem(begin, text.size(), pattern_.data(), length));
    }
    if (found == nullptr) {
        return false;
    }
    offset = static_cast<std::uint64_t>(found - begin);
    return true;
}

}  // namespace gtm
