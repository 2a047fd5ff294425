#include "reader/CellZoneScans.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cff/CffFileProvider.h"
#include "reader/ByteMaskScanner.h"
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

// The third field of the first record 69, if there is one.
std::optional<std::string_view> record69Field(const std::string& text) {
    const HostScanner scanner{std::string(kRecord69Opener)};
    std::uint64_t offset = 0;
    if (!scanner.search(text, offset)) {
        return std::nullopt;
    }
    const std::size_t afterOpener = static_cast<std::size_t>(offset) + kRecord69Opener.size();
    const std::size_t open = text.find('(', afterOpener);
    if (open == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t close = text.find(')', open);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    // Fields are blank-separated, parentheses kept; only the third counts.
    std::size_t index = 0;
    std::string_view third;
    forEachBlankField(std::string_view(text).substr(open, close - open), [&](std::string_view field) {
        if (index++ == 2) {
            third = field;
        }
    });
    if (index < 3) {
        return std::nullopt;
    }
    return third;
}

// Calls add(id) for every id of the dual-cell-zones setting, in text order.
// Groups are converted as they are found. Finding them has no effect of its
// own, and the ids are converted in text order either way, so a bad token
// ends the scan with exactly the ids before it added.
template <typename Add>
void forEachDualCellZoneId(const std::string& text, Add&& add) {
    const HostScanner scanner{std::string(kDualCellZonesOpener)};
    std::uint64_t offset = 0;
    if (!scanner.search(text, offset)) {
        return;
    }
    // The blanks, closers and openers after the setting's opener are found
    // 64 bytes at a time by one scanner, shared by all groups.
    ByteMaskScanner bytes(text, ' ', ')', '(');
    std::size_t cursor = static_cast<std::size_t>(offset) + kDualCellZonesOpener.size();
    for (;;) {
        const std::size_t close = bytes.findSecond(cursor);
        if (close == text.size()) {
            return;
        }
        // The group opens at the first "(" before the closer.
        const std::size_t open = bytes.findThird(cursor);
        if (open > close) {
            return;
        }
        cursor = close + 1;
        // A group's first field names it; the others are ids.
        bool named = false;
        forEachBlankField(text.data(), bytes, open + 1, close, [&](std::string_view field) {
            if (named) {
                add(zoneIdOf(field));
            }
            named = true;
        });
    }
}

}  // namespace

void collectRecord69ZoneInText(const std::string& text, MarkedZoneSet& zones) {
    if (const auto field = record69Field(text)) {
        zones.insert(parseZoneId(*field));
    }
}

void collectRecord69ZoneInText(const std::string& text, std::vector<std::int32_t>& ids) {
    if (const auto field = record69Field(text)) {
        ids.push_back(parseZoneId(*field));
    }
}

void collectDualCellZonesInText(const std::string& text, MarkedZoneSet& zones) {
    ZoneIdBatch batch(zones);
    try {
        forEachDualCellZoneId(text, [&batch](std::int32_t id) { batch.add(id); });
    } catch (...) {
        batch.flush();
        throw;
    }
    batch.flush();
}

void collectDualCellZonesInText(const std::string& text, std::vector<std::int32_t>& ids) {
    forEachDualCellZoneId(text, [&ids](std::int32_t id) { ids.push_back(id); });
}

void collectRecord69Zone(zelvor::CffFileProvider& provider, MarkedZoneSet& zones) {
    collectRecord69ZoneInText(readTavorinVariables(provider), zones);
}

void collectDualCellZones(zelvor::CffFileProvider& provider, MarkedZoneSet& zones) {
    collectDualCellZonesInText(readTavorinVariables(provider), zones);
}

}  // namespace gtm::import
