/*
 * Runs each product scan and its reference over the same text and returns a description of the
 * first difference, or an empty string when they agree. An exception becomes an Outcome value
 * instead of leaving the check, so the sets can be compared after a throw as well. The scans are
 * tried singly and then one after the other on a shared set.
 */
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include "reader/CellZoneScans.h"
#include "tests/support/checks/Checks.h"
#include "tests/support/checks/Describe.h"
#include "tests/support/checks/FuzzInput.h"
#include "tests/support/checks/PlainForms.h"
#include "tests/support/checks/ReferenceScans.h"

namespace cffcheck {
namespace {

// What left a scan: nothing, one of the two conversion errors, or anything
// else (always a fault).
struct Outcome {
    std::string error;  // empty: returned normally
    bool allowed = true;
};

// The two conversion errors must be caught before std::exception, which is a base of both. The
// message goes into the text, so comparing two outcomes compares type and wording together.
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

// Both ends of the 32-bit range and ids around zero are present beforehand, so a scan that clears
// the set or mishandles its edges is noticed.
const IdSet kPrefilled{std::numeric_limits<std::int32_t>::min(), -1, 0, 7, std::numeric_limits<std::int32_t>::max()};

// Runs the product scans into a marked-zone set holding kPrefilled and the
// reference scans into a plain set holding the same, and compares what they
// left and raised.
std::string compare(const std::string& what, const std::string& text,
                    const std::function<void(gtm::import::MarkedZoneSet&)>& product,
                    const std::function<void(IdSet&)>& reference) {
    gtm::import::MarkedZoneSet zones = markedZonesOf(kPrefilled);
    IdSet expected = kPrefilled;
    const Outcome gotOutcome = run([&] { product(zones); });
    const Outcome expectedOutcome = run([&] { reference(expected); });
    const IdSet got = asSet(zones);
    const std::string call = what + " on " + quoted(text);
    // This comes before the comparison with the reference, so an unexpected exception is reported
    // as such.
    if (!gotOutcome.allowed) {
        return call + " raised " + gotOutcome.error;
    }
    // The comparison of the sets below would find a lost id too, but this names it.
    for (std::int32_t id : kPrefilled) {
        if (got.count(id) == 0) {
            return call + " lost the id " + std::to_string(id) + " that was in the set before";
        }
    }
    if (gotOutcome.error != expectedOutcome.error) {
        return call + " ended with " + (gotOutcome.error.empty() ? "no error" : gotOutcome.error) +
               ", the rules end with " + (expectedOutcome.error.empty() ? "no error" : expectedOutcome.error);
    }
    // This also runs when both sides raised the same error, so the ids inserted before the throw
    // have to match.
    if (got != expected) {
        return call + " left " + describe(got) + ", the rules leave " + describe(expected);
    }
    return {};
}

}  // namespace

std::string checkScans(const std::uint8_t* data, std::size_t size) {
    const std::string text = asText(data, size);
    std::string failure = compare(
        "collectRecord69Zone", text,
        [&](gtm::import::MarkedZoneSet& zones) { gtm::import::collectRecord69Zone(text, zones); },
        [&](IdSet& zones) { referenceRecord69Zone(text, zones); });
    if (!failure.empty()) {
        return failure;
    }
    failure = compare(
        "collectDualCellZones", text,
        [&](gtm::import::MarkedZoneSet& zones) { gtm::import::collectDualCellZones(text, zones); },
        [&](IdSet& zones) { referenceDualCellZones(text, zones); });
    if (!failure.empty()) {
        return failure;
    }
    // When the first scan throws, the second does not run, on either side, so this checks what an
    // aborted sequence leaves behind.
    return compare(
        "both scans in build order", text,
        [&](gtm::import::MarkedZoneSet& zones) {
            gtm::import::collectRecord69Zone(text, zones);
            gtm::import::collectDualCellZones(text, zones);
        },
        [&](IdSet& zones) {
            referenceRecord69Zone(text, zones);
            referenceDualCellZones(text, zones);
        });
}

}  // namespace cffcheck
