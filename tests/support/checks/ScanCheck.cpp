/*
 * Runs a product scan and its reference on the same text, each on its own copy of one pre-filled
 * set, and compares how they ended and what the sets hold. Each scan goes alone first, then both
 * go into a list that is sorted once, then both into one set. The first difference ends the check,
 * so a fault in a single scan is reported under that scan's name and not under a combined run.
 */
#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "reader/CellZoneScans.h"
#include "reader/sortUniqueZoneIds.h"
#include "tests/support/checks/Checks.h"
#include "tests/support/checks/Describe.h"
#include "tests/support/checks/FuzzInput.h"
#include "tests/support/checks/ReferenceScans.h"

namespace cffcheck {
namespace {

using gtm::import::MarkedZoneSet;

// What left a scan: nothing, one of the two conversion errors, or anything
// else (always a fault).
struct Outcome {
    std::string error;  // empty: returned normally
    // Stays true for a normal return; run clears it for a wrong message or another exception type.
    bool allowed = true;
};

// Turns the way a scan ended into text that holds both type and message, so that two outcomes can
// be compared as strings. The two specific handlers must stand before the one for std::exception,
// their base class, which would otherwise take both.
Outcome run(const std::function<void()>& scan) {
    try {
        scan();
        return {};
    } catch (const std::invalid_argument& error) {
        const std::string what = error.what();
        return {"invalid_argument(" + quoted(what) + ")", what == "invalid stoi argument"};
    } catch (const std::out_of_range& error) {
        const std::string what = error.what();
        return {"out_of_range(" + quoted(what) + ")", what == "stoi argument out of range"};
    } catch (const std::exception& error) {
        return {"exception(" + quoted(error.what()) + ")", false};
    } catch (...) {
        return {"a non-standard exception", false};
    }
}

// Both ends of the id range, a negative id and zero are in the set, so a scan that clears or
// rebuilds it, or mishandles the limits, shows up.
const MarkedZoneSet kPrefilled{std::numeric_limits<std::int32_t>::min(), -1, 0, 7,
                               std::numeric_limits<std::int32_t>::max()};

// The checks go from the plainest fault to the finest: a forbidden exception, a lost id, a
// different ending, then different contents. Contents are compared after an equal error as well,
// so ids stored before a failed conversion count.
std::string compare(const std::string& what, const std::string& text,
                    const std::function<void(MarkedZoneSet&)>& product,
                    const std::function<void(MarkedZoneSet&)>& reference) {
    MarkedZoneSet got = kPrefilled;
    MarkedZoneSet expected = kPrefilled;
    const Outcome gotOutcome = run([&] { product(got); });
    const Outcome expectedOutcome = run([&] { reference(expected); });
    const std::string call = what + " on " + quoted(text);
    if (!gotOutcome.allowed) {
        return call + " raised " + gotOutcome.error;
    }
    for (std::int32_t id : kPrefilled) {
        if (got.count(id) == 0) {
            return call + " lost the id " + std::to_string(id) + " that was in the set before";
        }
    }
    if (gotOutcome.error != expectedOutcome.error) {
        return call + " ended with " + (gotOutcome.error.empty() ? "no error" : gotOutcome.error) +
               ", the rules end with " + (expectedOutcome.error.empty() ? "no error" : expectedOutcome.error);
    }
    if (got != expected) {
        return call + " left " + describe(got) + ", the rules leave " + describe(expected);
    }
    return {};
}

// Runs scans that append to a list holding the set's ids, makes the list
// ascending and unique and puts it back into the set, also when a scan
// raises, so that the set shows what the list held. A list that comes out
// of sortUniqueZoneIds other than strictly ascending raises a logic_error,
// which the comparison reports as a fault.
void collectIntoList(MarkedZoneSet& set, const std::function<void(std::vector<std::int32_t>&)>& scans) {
    // The list starts with ids that a scan may find again; a text that yields 7 makes it hold 7
    // twice until putBack sorts it.
    std::vector<std::int32_t> ids(set.begin(), set.end());
    const auto putBack = [&] {
        gtm::import::sortUniqueZoneIds(ids);
        // greater_equal matches a pair whose left id isn't smaller, so both 5, 3 and 3, 3 are
        // caught while 3, 5 passes.
        if (std::adjacent_find(ids.begin(), ids.end(), std::greater_equal<>()) != ids.end()) {
            throw std::logic_error("sortUniqueZoneIds left a list of " + std::to_string(ids.size()) +
                                   " ids out of order or repeated");
        }
        set = MarkedZoneSet(ids.begin(), ids.end());
    };
    try {
        scans(ids);
    } catch (const std::invalid_argument&) {
        // The ids go back before the error travels on, because compare looks at the set after an
        // error too. If putBack throws its logic_error here, that replaces the scan's own error
        // and run marks it as not allowed.
        putBack();
        throw;
    } catch (const std::out_of_range&) {
        putBack();
        throw;
    }
    putBack();
}

}  // namespace

std::string checkScans(const std::uint8_t* data, std::size_t size) {
    const std::string text = asText(data, size);
    std::string failure = compare(
        "collectRecord69ZoneInText", text,
        [&](MarkedZoneSet& set) { gtm::import::collectRecord69ZoneInText(text, set); },
        [&](MarkedZoneSet& set) { referenceRecord69Zone(text, set); });
    if (!failure.empty()) {
        return failure;
    }
    failure = compare(
        "collectDualCellZonesInText", text,
        [&](MarkedZoneSet& set) { gtm::import::collectDualCellZonesInText(text, set); },
        [&](MarkedZoneSet& set) { referenceDualCellZones(text, set); });
    if (!failure.empty()) {
        return failure;
    }
    failure = compare(
        "both scans into a list made unique once, as the build runs them", text,
        [&](MarkedZoneSet& set) {
            collectIntoList(set, [&](std::vector<std::int32_t>& ids) {
                gtm::import::collectRecord69ZoneInText(text, ids);
                gtm::import::collectDualCellZonesInText(text, ids);
            });
        },
        [&](MarkedZoneSet& set) {
            // The reference needs no list: inserting into a set one by one must give the same ids
            // as appending and making them unique once.
            referenceRecord69Zone(text, set);
            referenceDualCellZones(text, set);
        });
    if (!failure.empty()) {
        return failure;
    }
    return compare(
        "both scans in build order", text,
        [&](MarkedZoneSet& set) {
            // The scans share one set and one call, so an error in the first keeps the second from
            // running, on both sides of the comparison.
            gtm::import::collectRecord69ZoneInText(text, set);
            gtm::import::collectDualCellZonesInText(text, set);
        },
        [&](MarkedZoneSet& set) {
            referenceRecord69Zone(text, set);
            referenceDualCellZones(text, set);
        });
}

}  // namespace cffcheck
