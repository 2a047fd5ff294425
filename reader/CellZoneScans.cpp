#include "reader/CellZoneScans.h"

#include <cstddef>
#include <string>
#include <vector>

#include "cff/CffFileProvider.h"
#include "reader/Scanner.h"
#include "reader/SettingsBlocks.h"
#include "reader/parseZoneId.h"
#include "reader/splitTokens.h"

namespace gtm::import {
namespace {

constexpr std::string_view kRecord69Opener = "69 (";
constexpr std::string_view kDualCellZonesOpener = "(mesh/dual-cell-zones (";

// The fields of a record or group: blank-separated, parentheses kept.
std::vector<std::string> fieldsOf(std::string_view text) {
    std::vector<std::string> tokens;
    splitTokens(std::string(text), tokens, " ", "", "", false);
    return tokens;
}

std::string readTavorinVariables(zelvor::CffFileProvider& provider) {
    std::string text;
    provider.readSettingsText(0, kTavorinVariablesBlock, text, zelvor::CffBase::_defaultSettingsPath);
    return text;
}

}  // namespace

void collectRecord69ZoneInText(std::string_view text, MarkedZoneSet& zones) {
    const Scanner scanner{std::string(kRecord69Opener)};
    std::uint64_t offset = 0;
    if (!scanner.search(text, offset, false)) {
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
    const std::vector<std::string> tokens = fieldsOf(text.substr(open, close - open));
    if (tokens.size() >= 3) {
        zones.insert(parseZoneId(tokens[2]));
    }
}

void collectDualCellZonesInText(std::string_view text, MarkedZoneSet& zones) {
    const Scanner scanner{std::string(kDualCellZonesOpener)};
    std::vector<std::string_view> groups;
    std::uint64_t offset = 0;
    if (scanner.search(text, offset, false)) {
        std::size_t cursor = static_cast<std::size_t>(offset) + kDualCellZonesOpener.size();
        for (;;) {
            const std::size_t close = text.find(')', cursor);
            if (close == std::string_view::npos) {
                break;
            }
            const std::string_view segment = text.substr(cursor, close - cursor);
            cursor = close + 1;
            const std::size_t open = segment.find('(');
            if (open == std::string_view::npos) {
                break;
            }
            groups.push_back(segment.substr(open + 1));
        }
    }

    // Every group is collected before any id is converted, so a bad token
    // stops the scan only after the group list is complete.
    for (const std::string_view group : groups) {
        const std::vector<std::string> tokens = fieldsOf(group);
        for (std::size_t i = 1; i < tokens.size(); ++i) {
            zones.insert(parseZoneId(tokens[i]));
        }
    }
}

void collectRecord69Zone(zelvor::CffFileProvider& provider, MarkedZoneSet& zones) {
    collectRecord69ZoneInText(readTavorinVariables(provider), zones);
}

void collectDualCellZones(zelvor::CffFileProvider& provider, MarkedZoneSet& zones) {
    collectDualCellZonesInText(readTavorinVariables(provider), zones);
}

}  // namespace gtm::import
