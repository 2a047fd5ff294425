#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#define GTM_LOCATIONMODEL_API __attribute__((visibility("default")))

namespace gtm {

// The host library's pattern scanner: finds the literal bytes of a pattern in
// a text. Lives in libLocationModel.
class GTM_LOCATIONMODEL_API Scanner {
public:
    explicit Scanner(const std::string& pattern);
    ~Scanner();
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;

    // True when the pattern occurs in text; offset then holds the byte position
    // of its first occurrence. offset is left alone on false. The flag is
    // reserved and must be false. A std::string binds to the view, and a
    // caller searching the rest of a text passes a view of that rest.
    bool search(std::string_view text, std::uint64_t& offset, bool flag) const;

    const std::string& pattern() const noexcept { return pattern_; }

private:
    std::string pattern_;
};

}  // namespace gtm
