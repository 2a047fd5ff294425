#include "reader/CellZoneScans.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cff/CffFileProvider.h"
#include "reader/ByteSet.h"
#include "reader/HostScanner.h"
#include "reader/SettingsBlocks.h"
#include "reader/ZoneIdBatch.h"
#include "reader/forEachBlankField.h"
#include "reader/parseZoneId.h"

namespace gtm::import {
namespace {

constexpr std::string_view kRecord69Opener = "69 (";
constexpr std::string_view kDualCellZonesOpener = "(mesh/dual-cell-zones (";

std::string readTavorinVariables(zelvor::CffFileProvider& provider) {
    std::string text;
    provider.readSettingsText(0, kTavorinVariablesBlock, text, zelvor::CffBase::_defaultSettingsPath);
    return text;
}

// The id a field converts to. A field of up to nine digits, as ids mostly
// are, cannot overflow and is read here; anything else goes through the full
// conversion with its errors.
std::int32_t zoneIdOf(std::string_view field) {
    constexpr std::size_t kSafeDigits = 9;
    if (!field.empty() && field.size() <= kSafeDigits) {
        std::uint32_t value = 0;
        std::size_t digits = 0;
        while (digits < field.size() && isDigit(field[digits])) {
            value = value * 10U + static_cast<std::uint32_t>(field[digits] - '0');
            ++digits;
        }
        if (digits == field.size()) {
            return static_cast<std::int32_t>(value);
        }
    }
    return parseZoneId(field);
}

}  // namespace

void collectRecord69ZoneInText(const std::string& text, MarkedZoneSet& zones) {
    const HostScanner scanner{std::string(kRecord69Opener)};
    std::uint64_t offset = 0;
    if (!scanner.search(text, offset)) {
        return;
    }
    const std::size_t afterOpener = static_cast<std::size_t>(offset) + kRecord69Opener.size();
    const std::size_t open = text.find('(', afterOpener);
    if (open == std::string_view::npos) {
        return;
    }
    const std::size_t close = text.find(')', open);
    if (close == std::string_view::npos) {
        return;
    }
    // Fields are blank-separated, parentheses kept; only the third counts.
    std::size_t index = 0;
    std::string_view third;
    forEachBlankField(std::string_view(text).substr(open, close - open), [&](std::string_view field) {
        if (index++ == 2) {
            third = field;
        }
    });
    if (index >= 3) {
        zones.insert(parseZoneId(third));
    }
}

void collectDualCellZonesInText(const std::string& text, MarkedZoneSet& zones) {
    const HostScanner scanner{std::string(kDualCellZonesOpener)};
    std::uint64_t offset = 0;
    if (!scanner.search(text, offset)) {
        return;
    }
    // Groups are converted as they are found. Finding them has no effect of
    // its own, and the ids are converted in text order either way, so a bad
    // token ends the scan with exactly the ids before it added.
    ZoneIdBatch batch(zones);
    try {
        std::size_t cursor = static_cast<std::size_t>(offset) + kDualCellZonesOpener.size();
        for (;;) {
            const std::size_t close = text.find(')', cursor);
            if (close == std::string_view::npos) {
                break;
            }
            const std::string_view segment = std::string_view(text).substr(cursor, close - cursor);
            cursor = close + 1;
            const std::size_t open = segment.find('(');
            if (open == std::string_view::npos) {
                break;
            }
            const std::string_view group = segment.substr(open + 1);
            // A group's first field names it; the others are ids.
            bool named = false;
            forEachBlankField(group, [&](std::string_view field) {
                if (named) {
                    batch.add(zoneIdOf(field));
                }
                named = true;
            });
        }
    } catch (...) {
        batch.flush();
        throw;
    }
    batch.flush();
}

void collectRecord69Zone(zelvor::CffFileProvider& provider, MarkedZoneSet& zones) {
    collectRecord69ZoneInText(readTavorinVariables(provider), zones);
}

void collectDualCellZones(zelvor::CffFileProvider& provider, MarkedZoneSet& zones) {
    collectDualCellZonesInText(readTavorinVariables(provider), zones);
}

}  // namespace gtm::import
