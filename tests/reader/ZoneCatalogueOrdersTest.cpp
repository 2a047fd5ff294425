#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reader/ZoneCatalogue.h"
#include "tests/support/checks/PlainForms.h"

namespace gtm::import {
namespace {

using cffcheck::CatalogueMap;

constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

// One record per id, in order, each with a name of its own, so that which
// record of an id won shows; padded with text that holds no opener up to
// least bytes. The expected entries follow the rule: last record wins.
struct RecordText {
    std::string text;
    CatalogueMap expected;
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
void expectCatalogue(const std::string& text, const CatalogueMap& expected) {
    const ZoneCatalogue catalogue = buildZoneCatalogue(text);
    ASSERT_EQ(catalogue.size(), expected.size());
    std::int64_t previous = kMin - 1;
    bool ascending = true;
    catalogue.forEach([&](std::int32_t id, const ZoneCatalogue::Entry&) {
        ascending = ascending && id > previous;
        previous = id;
    });
    EXPECT_TRUE(ascending);
    EXPECT_EQ(cffcheck::asMap(catalogue), expected);
    for (const auto& [id, entry] : expected) {
        const auto found = catalogue.find(id);
        ASSERT_TRUE(found) << "id " << id;
        ASSERT_EQ(found->name, entry.first) << "id " << id;
        ASSERT_EQ(found->type, entry.second) << "id " << id;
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

// Orders of ids long enough for many batches of dropped repeats: ascending
// ids, kept as they come, and ascending runs that a repeat or a lower id
// breaks once, at the start, in the middle or at the very end; descending
// ids, whose batches drop nothing; repeated passes, whose batches drop much;
// far ids and the two ends of the id range.
TEST(ZoneCatalogue, KeepsTheLastRecordOfEachIdInLongRuns) {
    const IdOrder orders[] = {
        {"ascendingFromOne", steps(1, 30000, 1)},
        {"ascendingThenTheLastAgain", joined(steps(1, 30000, 1), {30000})},
        {"aRepeatFirstThenAscending", joined({5, 5}, steps(6, 30000, 1))},
        {"descendingToOne", steps(30000, 1, -1)},
        {"ascendingThenBelowTheFirst", joined(steps(1000, 20000, 1), steps(999, -15000, -1))},
        {"repeatedPasses", joined(joined(steps(1, 20000, 1), steps(20000, 1, -2)), steps(1, 20000, 7))},
        {"oneIdOverAndOver", joined({1, 2000000000}, std::vector<std::int64_t>(30000, 1))},
        {"spacedUpwards", steps(1, 3 * 20000, 3)},
        {"spacedDownwards", steps(0, -3 * 20000, -3)},
        {"newIdsInsideTheStoredRange", joined(joined({1, 4000}, steps(2000, 2100, 1)), {4000, 1, 2050})},
        {"farIdThenRepeats", joined(steps(1, 30000, 1), {kMax, 5, kMin, 29999})},
        {"upToTheHighestId", joined(steps(kMax - 20000, kMax, 1), {kMax - 3, kMax})},
        {"downToTheHighestId", steps(kMax, kMax - 20000, -1)},
        {"downToTheLowestId", joined(steps(kMin + 20000, kMin, -1), {kMin + 7, kMin})},
        {"upFromTheLowestId", steps(kMin, kMin + 20000, 1)},
        {"bothEndsOnly", {kMax, kMin, kMax}},
    };
    for (const IdOrder& order : orders) {
        SCOPED_TRACE(order.name);
        const RecordText made = recordText(order.ids, 0);
        expectCatalogue(made.text, made.expected);
    }
}

TEST(ZoneCatalogue, LargeTextsGiveTheSameEntries) {
    // Ascending and descending runs with repeats in texts of several MiB.
    for (const IdOrder& order : {IdOrder{"ascending", steps(1, 60000, 1)},
                                 IdOrder{"descendingThenRepeated", joined(steps(60000, 1, -1), steps(1, 60000, 5))}}) {
        SCOPED_TRACE(order.name);
        const RecordText made = recordText(order.ids, std::size_t{4} << 20);
        expectCatalogue(made.text, made.expected);
    }
}

// Address space of anonymous pages, zero until written: a text of several
// GiB of which only the pages written cost memory.
class ZeroPages {
public:
    explicit ZeroPages(std::size_t size) : size_(size) {
        void* const memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        bytes_ = memory == MAP_FAILED ? nullptr : static_cast<char*>(memory);
    }
    ~ZeroPages() {
        if (bytes_ != nullptr) {
            munmap(bytes_, size_);
        }
    }
    ZeroPages(const ZeroPages&) = delete;
    ZeroPages& operator=(const ZeroPages&) = delete;

    char* bytes() const { return bytes_; }
    std::string_view text() const { return {bytes_, size_}; }

private:
    std::size_t size_;
    char* bytes_ = nullptr;
};

constexpr std::size_t kFourGibibytes = std::size_t{1} << 32;

// Records past 4 GiB come back whole, as views to where they lie, and the
// last record of an id still wins over one near the start; zeros lie between
// the records.
TEST(ZoneCatalogue, TextsBeyondFourGibibytesKeepEveryRecordWhole) {
    constexpr std::size_t kFar = kFourGibibytes + 100;
    const std::string nearRecords = "(39 (7 wall first 1)(39 (8 wall eight 1)";
    const std::string farRecords = "(39 (7 interior last 1)(39 (9 inlet nine 1)";
    const ZeroPages pages(kFar + farRecords.size());
    if (pages.bytes() == nullptr) {
        GTEST_SKIP() << "the system refused the address space of a 4 GiB text";
    }
    std::memcpy(pages.bytes(), nearRecords.data(), nearRecords.size());
    std::memcpy(pages.bytes() + kFar, farRecords.data(), farRecords.size());

    const ZoneCatalogue catalogue = buildZoneCatalogue(pages.text());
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
        const auto found = catalogue.find(expected.id);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->name, expected.name);
        EXPECT_EQ(found->type, expected.type);
        EXPECT_EQ(found->name.data(), pages.bytes() + expected.nameAt);
    }
    EXPECT_FALSE(catalogue.find(6));
    EXPECT_FALSE(catalogue.find(10));
}

// A name that lies 4 GiB or more after its type (here after a type of 4 GiB
// of zero bytes, which are no white space) is found where it lies, between
// records whose names lie close to their types.
TEST(ZoneCatalogue, NamesFourGibibytesAfterTheirTypeAreFoundWhereTheyLie) {
    const std::string before = "(39 (5 wall near)(39 (6 ";
    const std::string after = " six)(39 (7 a b)";
    const ZeroPages pages(before.size() + kFourGibibytes + after.size());
    if (pages.bytes() == nullptr) {
        GTEST_SKIP() << "the system refused the address space of a 4 GiB text";
    }
    std::memcpy(pages.bytes(), before.data(), before.size());
    std::memcpy(pages.bytes() + before.size() + kFourGibibytes, after.data(), after.size());

    const ZoneCatalogue catalogue = buildZoneCatalogue(pages.text());
    ASSERT_EQ(catalogue.size(), 3U);
    const auto six = catalogue.find(6);
    ASSERT_TRUE(six);
    EXPECT_EQ(six->type.data(), pages.bytes() + before.size());
    EXPECT_EQ(six->type.size(), kFourGibibytes);
    EXPECT_EQ(six->name.data(), pages.bytes() + before.size() + kFourGibibytes + 1);
    EXPECT_EQ(six->name, "six");
    const auto five = catalogue.find(5);
    ASSERT_TRUE(five);
    EXPECT_EQ(five->name, "near");
    const auto seven = catalogue.find(7);
    ASSERT_TRUE(seven);
    EXPECT_EQ(seven->name, "b");
    EXPECT_EQ(seven->type, "a");
}

}  // namespace
}  // namespace gtm::import
