#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <set>
#include <vector>

#include "reader/sortUniqueZoneIds.h"

namespace gtm::import {
namespace {

constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();

struct IdsCase {
    const char* name;
    std::vector<std::int32_t> ids;
};

// Close ids go through the bitmap, far ones through the sort; both must give
// what a set of the ids holds, in its order.
TEST(SortUniqueZoneIds, LeavesTheIdsOfASetInAscendingOrder) {
    std::mt19937 random(11);
    const auto drawn = [&random](std::size_t count, std::int32_t low, std::int32_t high) {
        std::uniform_int_distribution<std::int32_t> id(low, high);
        std::vector<std::int32_t> ids(count);
        for (std::int32_t& value : ids) {
            value = id(random);
        }
        return ids;
    };
    const auto shuffled = [&random](std::int32_t low, std::int32_t count) {
        std::vector<std::int32_t> ids(static_cast<std::size_t>(count));
        std::iota(ids.begin(), ids.end(), low);
        std::shuffle(ids.begin(), ids.end(), random);
        return ids;
    };
    const auto withRepeat = [](std::vector<std::int32_t> ids) {
        ids.push_back(ids[ids.size() / 2]);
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
        {"wordBoundaries", {63, 64, 0, 127, 128, 65, 1, 63}},
        {"farApart", drawn(10'000, kLowest, kHighest)},
        {"negativeAndClose", drawn(5'000, -3'000, -1'000)},
        // Every id once: the list fills to its end, where the read-back runs
        // out of room for a whole word's ids.
        {"everyIdOnceShuffled", shuffled(-70, 1'000)},
        {"everyIdOnceAndOneRepeat", withRepeat(shuffled(100, 230))},
    };
    for (const IdsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::set<std::int32_t> expected(c.ids.begin(), c.ids.end());
        std::vector<std::int32_t> ids = c.ids;
        sortUniqueZoneIds(ids);
        EXPECT_EQ(ids, std::vector<std::int32_t>(expected.begin(), expected.end()));
    }
}

}  // namespace
}  // namespace gtm::import
