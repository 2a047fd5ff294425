/*
 * Inserts lists of ids one at a time into a MarkedZoneSet and compares the result with a std::set
 * built from the same list. Small lambdas build the longer lists: random draws, shuffled ranges
 * and ascending runs, some with one id appended. Each list then goes through the same loop with a
 * set of its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <set>
#include <vector>

#include "reader/MarkedZoneSet.h"
#include "tests/support/checks/PlainForms.h"

namespace gtm::import {
namespace {

// The cases step only inwards from these two ends, as in kHighest - 64, since a step outwards
// would overflow.
constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();

struct IdsCase {
    const char* name;
    std::vector<std::int32_t> ids;
};

// Ids in every order, inserted one by one, many of them enough for many
// batches of dropped repeats: the set gives what a std::set of the ids
// holds, in its order.
TEST(MarkedZoneSet, HoldsEachIdOnceInAscendingOrder) {
    // The fixed seed repeats the same lists on each run. drawn and shuffled share this generator
    // by reference, so a random case added to the table changes the lists of the random cases
    // after it.
    std::mt19937 random(11);
    // Both bounds are inclusive and draws may repeat: 5,000 ids from -3,000 to -1,000 have only
    // 2,001 values to fall on.
    const auto drawn = [&random](std::size_t count, std::int32_t low, std::int32_t high) {
        std::uniform_int_distribution<std::int32_t> id(low, high);
        std::vector<std::int32_t> ids(count);
        for (std::int32_t& value : ids) {
            value = id(random);
        }
        return ids;
    };
    // Holds each id of the range once: shuffled(-70, 1'000) covers -70 to 929.
    const auto shuffled = [&random](std::int32_t low, std::int32_t count) {
        std::vector<std::int32_t> ids(static_cast<std::size_t>(count));
        std::iota(ids.begin(), ids.end(), low);
        std::shuffle(ids.begin(), ids.end(), random);
        return ids;
    };
    // Needs a non-empty list, as it copies the middle element; for 230 ids that is ids[115].
    const auto withRepeat = [](std::vector<std::int32_t> ids) {
        ids.push_back(ids[ids.size() / 2]);
        return ids;
    };
    const auto ascending = [](std::int32_t low, std::int32_t count) {
        std::vector<std::int32_t> ids(static_cast<std::size_t>(count));
        std::iota(ids.begin(), ids.end(), low);
        return ids;
    };
    // After ascending(1, 20'000), appending 20'000 repeats the highest id, while appending 3
    // breaks the order only at the very last insert.
    const auto withLast = [](std::vector<std::int32_t> ids, std::int32_t last) {
        ids.push_back(last);
        return ids;
    };
    const IdsCase cases[] = {
        {"empty", {}},
        {"one", {5}},
        {"repeatsOnly", {3, 3, 3, 3}},
        {"descendingAcrossZero", {4, 3, 2, 1, 0, -1, -2}},
        {"bothEndsOfTheRange", {kHighest, kLowest, 0, kHighest, kLowest}},
        {"closeToTheTop", {kHighest, kHighest - 64, kHighest - 63, kHighest - 1}},
        {"closeToTheBottom", {kLowest + 65, kLowest, kLowest + 64, kLowest}},
        {"manyRepeatsInASmallRange", drawn(100'000, 1, 100'000)},
        {"oneIdOverAndOver", std::vector<std::int32_t>(50'000, 7)},
        {"wordBoundaries", {63, 64, 0, 127, 128, 65, 1, 63}},
        {"farApart", drawn(10'000, kLowest, kHighest)},
        {"negativeAndClose", drawn(5'000, -3'000, -1'000)},
        {"everyIdOnceShuffled", shuffled(-70, 1'000)},
        {"everyIdOnceShuffledOverManyBatches", shuffled(-70, 30'000)},
        {"everyIdOnceAndOneRepeat", withRepeat(shuffled(100, 230))},
        // Ascending, kept as they come, until one id breaks the order.
        {"ascending", ascending(-5'000, 20'000)},
        {"ascendingThenTheLastAgain", withLast(ascending(1, 20'000), 20'000)},
        {"ascendingThenOneLower", withLast(ascending(1, 20'000), 3)},
    };
    for (const IdsCase& c : cases) {
        SCOPED_TRACE(c.name);
        MarkedZoneSet zones;
        for (const std::int32_t id : c.ids) {
            zones.insert(id);
        }
        EXPECT_EQ(cffcheck::asSet(zones), std::set<std::int32_t>(c.ids.begin(), c.ids.end()));
    }
}

}  // namespace
}  // namespace gtm::import
