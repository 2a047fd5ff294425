/*
 * Gathers zone ids from settings text with two scans that share one field splitter and one number
 * conversion. Each scan cuts out parenthesised text, splits it at blanks and inserts converted
 * fields into the caller's set. Ids inserted before a conversion throws stay there.
 */
#include "tests/support/checks/ReferenceScans.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <vector>

#include "tests/support/checks/SlowSplitter.h"

namespace cffcheck {
namespace {

std::vector<std::string> fieldsOf(const std::string& text) { return slowSplitTokens(text, " ", "", "", false); }

}  // namespace

int referenceStoi(const std::string& token) {
    const char* begin = token.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    if (end == begin) {
        throw std::invalid_argument("invalid stoi argument");
    }
    // ERANGE covers values too big for long long, the limits those too big for 32 bits: 2147483647
    // passes, 2147483648 throws.
    if (errno == ERANGE || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        throw std::out_of_range("stoi argument out of range");
    }
    return static_cast<int>(value);
}

void referenceRecord69Zone(const std::string& text, IdSet& zones) {
    const std::size_t opener = text.find("69 (");
    if (opener == std::string::npos) {
        return;
    }
    const std::size_t open = text.find('(', opener + 4);
    if (open == std::string::npos) {
        return;
    }
    const std::size_t close = text.find(')', open);
    if (close == std::string::npos) {
        return;
    }
    const std::vector<std::string> fields = fieldsOf(text.substr(open, close - open));
    // The cut starts at the parenthesis itself, so "69 ((1 2 3))" gives the fields "(1", "2" and
    // "3", and 3 is inserted.
    if (fields.size() >= 3) {
        zones.insert(referenceStoi(fields[2]));
    }
}

void referenceDualCellZones(const std::string& text, IdSet& zones) {
    static const std::string opener = "(mesh/dual-cell-zones (";
    const std::size_t hit = text.find(opener);
    std::vector<std::string> groups;
    if (hit != std::string::npos) {
        std::size_t cursor = hit + opener.size();
        for (;;) {
            const std::size_t close = text.find(')', cursor);
            if (close == std::string::npos) {
                break;
            }
            const std::string segment = text.substr(cursor, close - cursor);
            cursor = close + 1;
            const std::size_t open = segment.find('(');
            // A segment without an opening parenthesis was ended by the list's own closing one, so
            // no group follows.
            if (open == std::string::npos) {
                break;
            }
            groups.push_back(segment.substr(open + 1));
        }
    }
    for (const std::string& group : groups) {
        const std::vector<std::string> fields = fieldsOf(group);
        // Field 0 is not a zone: "((1 5 6) (2 7))" after the keyword inserts 5, 6 and 7.
        for (std::size_t i = 1; i < fields.size(); ++i) {
            zones.insert(referenceStoi(fields[i]));
        }
    }
}

}  // namespace cffcheck
