#include "reader/CellZoneScans.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "HostScanner.h"
#include "forEachToken.h"
#include "reader/parseZoneId.h"

namespace gtm::import {
namespace {

// Fields of a record or group: blank-separated, parentheses kept.
constexpr TokenSets kFieldSets(" ", "", "");

// The offset in text right after the first occurrence of opener, found by the
// host's scanner.
std::optional<std::size_t> afterOpener(const std::string& text, const std::string& opener) {
    const HostScanner scanner(opener);
    std::uint64_t offset = 0;
    if (!scanner.search(text, offset)) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(offset) + opener.size();
}

}  // namespace

void collectRecord69Zone(const std::string& text, MarkedZoneSet& zones) {
    const auto from = afterOpener(text, "69 (");
    if (!from) {
        return;
    }
    const std::string_view view = text;
    const std::size_t open = view.find('(', *from);
    if (open == std::string_view::npos) {
        return;
    }
    const std::size_t close = view.find(')', open);
    if (close == std::string_view::npos) {
        return;
    }
    // Record 69 begins with its "(": the first token carries it.
    std::size_t count = 0;
    std::string_view third;
    forEachToken(view.substr(open, close - open), kFieldSets, false, [&](std::string_view token) {
        if (count++ == 2) {
            third = token;
        }
    });
    if (count >= 3) {
        zones.insert(parseZoneId(third));
    }
}

void collectDualCellZones(const std::string& text, MarkedZoneSet& zones) {
    const auto from = afterOpener(text, "(mesh/dual-cell-zones (");
    if (!from) {
        return;
    }
    const std::string_view view = text;
    // Each segment runs up to the next ")"; the group is what follows its
    // first "(". A segment without "(", or no further ")", ends the setting.
    // Groups are converted as they are found rather than all collected
    // first: collecting has no effect of its own and ends quietly, so the
    // ids inserted and the error raised are the same.
    for (std::size_t cursor = *from;;) {
        const std::size_t close = view.find(')', cursor);
        if (close == std::string_view::npos) {
            return;
        }
        const std::string_view segment = view.substr(cursor, close - cursor);
        cursor = close + 1;
        const std::size_t open = segment.find('(');
        if (open == std::string_view::npos) {
            return;
        }
        bool named = false;  // the first token names the group
        forEachToken(segment.substr(open + 1), kFieldSets, false, [&](std::string_view token) {
            if (named) {
                zones.insert(parseZoneId(token));
            }
            named = true;
        });
    }
}

}  // namespace gtm::import
