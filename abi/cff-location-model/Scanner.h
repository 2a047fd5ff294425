#pragma once

#include <cstdint>
#include <string>

#define GTM_LOCATIONMODEL_API __attribute__((visibility("default")))

namespace gtm {

// The host library's pattern scanner: finds the literal bytes of a pattern in
// a text. Lives in libLocationModel. A plug-in calls only the three operations
// below, all out of line, and constructs the object in storage of its own, so
// nothing here may read the members inline: the host's class has members of
// its own choosing.
class GTM_LOCATIONMODEL_API Scanner {
public:
    explicit Scanner(const std::string& pattern);
    ~Scanner();
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;

    // True when the pattern occurs in text; offset then holds the byte position
    // of its first occurrence. offset is left alone on false. The flag is
    // reserved and must be false.
    bool search(const std::string& text, std::uint64_t& offset, bool flag) const;

private:
    std::string pattern_;
};

}  // namespace gtm
