#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "reader/FlatZoneCatalogue.h"
#include "reader/ReservedPages.h"

namespace gtm::import {
namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

// Texts of this size and more keep their slot table in reserved pages.
constexpr std::size_t kLargeText = std::size_t{4} << 20;

using Expected = std::map<std::int32_t, std::pair<std::string, std::string>>;

// One record per id, in order, each with a name of its own, so that which
// record of an id won shows; padded with text that holds no opener up to
// least bytes. The expected entries follow the rule: last record wins.
struct RecordText {
    std::string text;
    Expected expected;
};

RecordText recordText(const std::vector<std::int64_t>& ids, std::size_t least) {
    RecordText made;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const auto id = static_cast<std::int32_t>(ids[i]);
        const std::string name = "n" + std::to_string(i);
        const std::string type = i % 2 == 0 ? "wall" : "interior";
        made.text += "(39 (" + std::to_string(id) + " " + type + " " + name + " 1)\n";
        made.expected[id] = {name, type};
    }
    if (made.text.size() < least) {
        made.text.append(least - made.text.size(), ' ');
    }
    return made;
}

// The catalogue holds exactly the expected entries: in its ascending walk,
// through find for each of them, and through find of the ids just beside
// them and at both ends of the id range, which it must not hold.
void expectCatalogue(const std::string& text, FlatZoneCatalogue::SlotPlacement placement, const Expected& expected) {
    const FlatZoneCatalogue catalogue(text, placement);
    ASSERT_EQ(catalogue.size(), expected.size());
    Expected walked;
    std::int64_t previous = kMin - 1;
    bool ascending = true;
    catalogue.forEach([&](std::int32_t id, const FlatZoneCatalogue::Entry& entry) {
        ascending = ascending && id > previous;
        previous = id;
        walked[id] = {std::string(entry.first), std::string(entry.second)};
    });
    EXPECT_TRUE(ascending);
    EXPECT_EQ(walked, expected);
    for (const auto& [id, entry] : expected) {
        const FoundZoneEntry found = catalogue.find(id);
        ASSERT_TRUE(found) << "id " << id;
        ASSERT_EQ(found->first, entry.first) << "id " << id;
        ASSERT_EQ(found->second, entry.second) << "id " << id;
        for (const std::int64_t near : {std::int64_t{id} - 1, std::int64_t{id} + 1, kMin, kMax}) {
            if (near >= kMin && near <= kMax && expected.count(static_cast<std::int32_t>(near)) == 0) {
                ASSERT_FALSE(catalogue.find(static_cast<std::int32_t>(near))) << "id " << near;
            }
        }
    }
}

std::vector<std::int64_t> steps(std::int64_t from, std::int64_t to, std::int64_t step) {
    std::vector<std::int64_t> ids;
    for (std::int64_t id = from; step > 0 ? id <= to : id >= to; id += step) {
        ids.push_back(id);
    }
    return ids;
}

std::vector<std::int64_t> joined(std::vector<std::int64_t> first, const std::vector<std::int64_t>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

struct IdOrder {
    const char* name;
    std::vector<std::int64_t> ids;
};

// Orders of ids that take the slot table to its edges: the table widening
// upwards and downwards, ids spaced just within the table's density rule so
// that the table outgrows the room reserved for its text and moves, the
// move to the sorted list, and the two ends of the id range, where the
// table has to stop. Each order is read with the table on the heap (small
// texts) and in reserved pages (large texts, forced here). Small texts of
// the same orders are checked against the rules' catalogue in
// ZoneCatalogueTest.
TEST(FlatZoneCatalogue, KeepsTheLastRecordOfEachIdAtTheSlotTablesEdges) {
    const IdOrder orders[] = {
        {"ascendingFromOne", steps(1, 30000, 1)},
        {"descendingToOne", steps(30000, 1, -1)},
        {"ascendingThenBelowTheFirst", joined(steps(1000, 20000, 1), steps(999, -15000, -1))},
        {"repeatedPasses", joined(joined(steps(1, 20000, 1), steps(20000, 1, -2)), steps(1, 20000, 7))},
        // Records of about twenty bytes with every third id: more ids than
        // the room reserved for a text of that size, on either side.
        {"spacedUpwardsBeyondTheRoom", steps(1, 3 * 20000, 3)},
        {"spacedDownwardsBeyondTheRoom", steps(0, -3 * 20000, -3)},
        // Ids inside the range already stored whose slots were never
        // written, on pages of the table never touched.
        {"newIdsInsideTheStoredRange", joined(joined({1, 4000}, steps(2000, 2100, 1)), {4000, 1, 2050})},
        {"farIdMovesToTheList", joined(steps(1, 30000, 1), {kMax, 5, kMin, 29999})},
        {"upToTheHighestId", joined(steps(kMax - 20000, kMax, 1), {kMax - 3, kMax})},
        {"downToTheHighestId", steps(kMax, kMax - 20000, -1)},
        {"downToTheLowestId", joined(steps(kMin + 20000, kMin, -1), {kMin + 7, kMin})},
        {"upFromTheLowestId", steps(kMin, kMin + 20000, 1)},
        {"bothEndsOnly", {kMax, kMin, kMax}},
    };
    using Placement = FlatZoneCatalogue::SlotPlacement;
    for (const IdOrder& order : orders) {
        SCOPED_TRACE(order.name);
        const RecordText made = recordText(order.ids, 0);
        for (const Placement placement : {Placement::bySize, Placement::reservedPages}) {
            SCOPED_TRACE(placement == Placement::bySize ? "by size" : "reserved pages");
            expectCatalogue(made.text, placement, made.expected);
        }
    }
}

TEST(FlatZoneCatalogue, LargeTextsGiveTheSameEntries) {
    // Ascending and descending runs in texts large enough that the table
    // goes in reserved pages without being asked to.
    for (const IdOrder& order : {IdOrder{"ascending", steps(1, 60000, 1)},
                                 IdOrder{"descendingThenRepeated", joined(steps(60000, 1, -1), steps(1, 60000, 5))}}) {
        SCOPED_TRACE(order.name);
        const RecordText made = recordText(order.ids, kLargeText);
        expectCatalogue(made.text, FlatZoneCatalogue::SlotPlacement::bySize, made.expected);
    }
}

// Offsets of 32 bits do not reach past 4 GiB of text: records there must
// come back whole, as views to where they lie, and the last record of an id
// still wins over one near the start. The text is reserved pages, zeros
// between the records, so that only the pages written cost memory.
TEST(FlatZoneCatalogue, TextsBeyondFourGibibytesKeepEveryRecordWhole) {
    constexpr std::size_t kFar = (std::size_t{1} << 32) + 100;
    const std::string nearRecords = "(39 (7 wall first 1)(39 (8 wall eight 1)";
    const std::string farRecords = "(39 (7 interior last 1)(39 (9 inlet nine 1)";
    const ReservedPages pages = ReservedPages::reserve(kFar + farRecords.size());
    if (pages.empty()) {
        GTEST_SKIP() << "the system refused the address space of a 4 GiB text";
    }
    char* const bytes = static_cast<char*>(pages.data());
    std::memcpy(bytes, nearRecords.data(), nearRecords.size());
    std::memcpy(bytes + kFar, farRecords.data(), farRecords.size());
    const std::string_view text(bytes, kFar + farRecords.size());

    const FlatZoneCatalogue catalogue(text);
    ASSERT_EQ(catalogue.size(), 3U);
    struct Case {
        std::int32_t id;
        std::string_view name;
        std::string_view type;
        std::size_t nameAt;
    };
    for (const Case& expected :
         {Case{7, "last", "interior", kFar + 16}, Case{8, "eight", "wall", 32}, Case{9, "nine", "inlet", kFar + 36}}) {
        SCOPED_TRACE(expected.id);
        const FoundZoneEntry found = catalogue.find(expected.id);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->first, expected.name);
        EXPECT_EQ(found->second, expected.type);
        EXPECT_EQ(found->first.data(), bytes + expected.nameAt);
    }
    EXPECT_FALSE(catalogue.find(6));
    EXPECT_FALSE(catalogue.find(10));
}

TEST(ReservedPages, GivesZeroedWritableMemoryAlignedForHugePagesWhenLarge) {
    struct Size {
        std::size_t bytes;
        std::size_t alignment;
    };
    for (const Size size : {Size{1, 4096}, Size{100000, 4096}, Size{std::size_t{9} << 20, std::size_t{2} << 20}}) {
        SCOPED_TRACE(size.bytes);
        ReservedPages pages = ReservedPages::reserve(size.bytes);
        ASSERT_FALSE(pages.empty());
        ASSERT_GE(pages.size(), size.bytes);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pages.data()) % size.alignment, 0U);
        auto* const bytes = static_cast<unsigned char*>(pages.data());
        for (const std::size_t at : {std::size_t{0}, pages.size() / 2, pages.size() - 1}) {
            EXPECT_EQ(bytes[at], 0) << "byte " << at;
            bytes[at] = 0xa5;
        }
        // A move hands the same memory on and leaves the source empty.
        const ReservedPages moved = std::move(pages);
        EXPECT_TRUE(pages.empty());
        EXPECT_EQ(static_cast<unsigned char*>(moved.data())[moved.size() - 1], 0xa5);
    }
    EXPECT_TRUE(ReservedPages::reserve(0).empty());
}

}  // namespace
}  // namespace gtm::import
