#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "reader/CellZoneScans.h"
#include "tests/support/checks/Checks.h"
#include "tests/support/checks/PlainForms.h"
#include "tests/support/checks/ReferenceScans.h"

namespace gtm::import {
namespace {

// Long runs of groups like the build's, with one thing changed at each place
// in turn, each moved through 64 places after the opener: the ids the scan
// leaves and the error it raises must be those of the ids converted one at a
// time from the groups the text was made of.

struct Group {
    std::string name;
    std::vector<std::string> fields;
    bool closed = true;
    std::string after = " ";   // what follows the ")"
    bool endsTheScan = false;  // `after` starts with a second ")"
};

struct Outcome {
    cffcheck::IdSet ids;
    std::string error;
};

// The type and message of the conversion error that run raised; empty when
// it returned.
template <typename Run>
std::string conversionErrorOf(Run&& run) {
    try {
        run();
    } catch (const std::invalid_argument& e) {
        return std::string("invalid_argument: ") + e.what();
    } catch (const std::out_of_range& e) {
        return std::string("out_of_range: ") + e.what();
    }
    return {};
}

std::string textOf(const std::vector<Group>& groups, std::size_t shift) {
    std::string text = std::string(shift, ' ') + "(mesh/dual-cell-zones (";
    for (const Group& group : groups) {
        text += "(" + group.name;
        for (const std::string& field : group.fields) {
            text += " " + field;
        }
        if (group.closed) {
            text += ")" + group.after;
        }
    }
    if (groups.empty() || groups.back().closed) {
        text += "))\n";
    }
    return text;
}

// The ids of every closed group in turn, each field converted on its own. A
// name of nothing but white space is none, and the first field names the
// group instead.
Outcome expectedOf(const std::vector<Group>& groups) {
    Outcome outcome;
    for (const Group& group : groups) {
        if (!group.closed) {
            break;
        }
        const bool named = group.name.find_first_not_of(" \t\n\v\f\r") != std::string::npos;
        for (std::size_t f = named ? 0 : 1; f < group.fields.size(); ++f) {
            outcome.error = conversionErrorOf([&] { outcome.ids.insert(cffcheck::referenceStoi(group.fields[f])); });
            if (!outcome.error.empty()) {
                return outcome;
            }
        }
        if (group.endsTheScan) {
            break;
        }
    }
    return outcome;
}

Outcome scanned(const std::string& text) {
    Outcome outcome;
    MarkedZoneSet zones;
    outcome.error = conversionErrorOf([&] { collectDualCellZones(text, zones); });
    outcome.ids = cffcheck::asSet(zones);
    return outcome;
}

// Checks the groups at every place: the ids against those converted one by
// one, and both scans against the rules' scans.
void expectAtEveryPlace(const std::vector<Group>& groups) {
    const Outcome expected = expectedOf(groups);
    for (std::size_t shift = 0; shift < 64; ++shift) {
        SCOPED_TRACE(shift);
        const std::string text = textOf(groups, shift);
        const Outcome got = scanned(text);
        ASSERT_EQ(got.ids, expected.ids);
        ASSERT_EQ(got.error, expected.error);
        ASSERT_EQ(cffcheck::checkScans(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), "");
    }
}

// Plain groups like the build's: short names, one to three ids of one to
// seven digits, one group of forty ids that spans several blocks.
std::vector<Group> plainGroups(std::size_t count) {
    std::mt19937 random(69);
    std::vector<Group> groups;
    for (std::size_t g = 0; g < count; ++g) {
        Group group{"dual-" + std::to_string(g), {}};
        const std::size_t ids = g == count / 2 ? 40 : 1 + random() % 3;
        for (std::size_t k = 0; k < ids; ++k) {
            const auto digits = static_cast<int>(1 + (g + k) % 7);
            std::string id = std::to_string(random());
            group.fields.push_back(id.substr(0, static_cast<std::size_t>(digits)));
        }
        groups.push_back(group);
    }
    return groups;
}

TEST(CellZoneScansPlainBlocks, PlainRunsAndWhatTheyMayHold) {
    struct Variant {
        const char* name;
        void (*change)(std::vector<Group>&);
    };
    const Variant variants[] = {
        {"asMade", [](std::vector<Group>&) {}},
        {"idsOfOneToTenDigits",
         [](std::vector<Group>& groups) {
             groups[3].fields = {"7", "12", "12345678", "99999999", "123456789", "2147483647", "0000000042"};
             groups[7].fields = {"00000000000000000007", "1234567", "5"};
         }},
        {"longNamesAndNamesOfDigits",
         [](std::vector<Group>& groups) {
             groups[2].name = std::string(150, 'n');
             groups[4].name = "7";
             groups[5].name = "12345";
             groups[6].name = "a\tb";
             groups[8].name = std::string(63, '9');
         }},
        {"emptyAndIdlessGroups",
         [](std::vector<Group>& groups) {
             groups[2] = Group{"", {}};
             groups[4].fields.clear();
             groups[9].fields.clear();
         }},
        {"textBetweenGroups",
         [](std::vector<Group>& groups) {
             groups[1].after = " junk 12 34 ";
             groups[3].after = "";
             groups[5].after = std::string(70, ' ');
             groups[6].after = "\n\t";
         }},
        {"doubleCloserEndsTheScan",
         [](std::vector<Group>& groups) {
             groups[6].after = ") (g 5 6) ";
             groups[6].endsTheScan = true;
         }},
    };
    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.name);
        std::vector<Group> groups = plainGroups(24);
        variant.change(groups);
        expectAtEveryPlace(groups);
    }
}

// Each field in turn, those of the long group included, replaced by a token
// that is no plain id (converted with a sign, around white space, or
// raising), and each name by one that is not plain.
TEST(CellZoneScansPlainBlocks, ATokenChangedAtEveryPlace) {
    const std::vector<Group> base = plainGroups(9);
    const char* const tokens[] = {"+4", "-3", "\t5", "5\r", "4x2", "y", "2147483648", "-2147483649"};
    for (std::size_t g = 0; g < base.size(); ++g) {
        for (std::size_t f = 0; f < base[g].fields.size(); ++f) {
            for (const char* token : tokens) {
                SCOPED_TRACE(std::to_string(g) + "/" + std::to_string(f) + " " + token);
                std::vector<Group> groups = base;
                groups[g].fields[f] = token;
                expectAtEveryPlace(groups);
            }
        }
    }
    // After a blank, white space first, a second "(" (part of the name, as
    // the rules read it), nothing but white space (no name: the first id
    // names the group).
    const char* const names[] = {" a", "\ta", "a(b", "(", "\n"};
    for (std::size_t g = 0; g < base.size(); ++g) {
        for (const char* name : names) {
            SCOPED_TRACE(std::to_string(g) + " named " + name);
            std::vector<Group> groups = base;
            groups[g].name = name;
            expectAtEveryPlace(groups);
        }
    }
}

// A last group whose ")" never comes is not read, however long it is and
// whatever it holds.
TEST(CellZoneScansPlainBlocks, AGroupThatNeverClosesIsNotRead) {
    const std::vector<std::vector<std::string>> lastFields = {
        {"1", "2", "3"},
        std::vector<std::string>(60, "123"),
        {"5", "y", "2147483648"},
    };
    for (const auto& fields : lastFields) {
        SCOPED_TRACE(fields.size());
        std::vector<Group> groups = plainGroups(10);
        groups.push_back(Group{"open", fields, false});
        expectAtEveryPlace(groups);
    }
}

}  // namespace
}  // namespace gtm::import
