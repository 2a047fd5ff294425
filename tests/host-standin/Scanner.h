#pragma once

#include <cstdint>
#include <string>

namespace gtm {

// A host's own declaration of its pattern scanner: the same three operations
// as the one the plug-in is built against, with members of the host's choice.
// These are several times larger than the plug-in's view of the class, and
// guarded at both ends, so a plug-in that reserved only its own view's size
// for the object, or touched the members itself, would be caught.
class __attribute__((visibility("default"))) Scanner {
public:
    explicit Scanner(const std::string& pattern);
    ~Scanner();
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;

    bool search(const std::string& text, std::uint64_t& offset, bool flag) const;

private:
    void checkGuards() const;

    std::uint64_t headGuard_;
    std::uint32_t version_;
    std::string pattern_;
    unsigned char scratch_[256];
    std::uint64_t tailGuard_;
};

}  // namespace gtm
