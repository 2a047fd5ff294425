#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "reader/MarkedZoneSet.h"

namespace gtm::import {

// Gathers zone ids for a MarkedZoneSet and inserts them a batch at a time in
// ascending order. Ids in text order cost one cache-missing tree descent each;
// sorted, most of them go in next to the id before, through the hint.
// flush() inserts everything added so far. The owner calls it before letting
// an exception through, so that the set then holds exactly the ids added
// before the failure, as inserting them one by one would have left it.
class ZoneIdBatch {
public:
    explicit ZoneIdBatch(MarkedZoneSet& zones) : zones_(zones) {}

    void add(std::int32_t id) {
        keys_.push_back(keyOf(id));
        if (keys_.size() == kCapacity) {
            flush();
        }
    }

    void flush() {
        sortKeys();
        // A walk along the set beside the sorted ids: an id the set holds
        // costs a step, a new one goes in before the exact place. A wide gap
        // between two ids is crossed with one descent instead of many steps.
        constexpr int kMaxSteps = 8;
        auto place = zones_.end();
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            if (i > 0 && keys_[i] == keys_[i - 1]) {
                continue;
            }
            const std::int32_t id = idOf(keys_[i]);
            if (i == 0) {
                place = zones_.lower_bound(id);
            }
            int steps = 0;
            while (place != zones_.end() && *place < id) {
                if (++steps > kMaxSteps) {
                    place = zones_.lower_bound(id);
                    break;
                }
                ++place;
            }
            if (place == zones_.end() || id < *place) {
                zones_.emplace_hint(place, id);
            }
        }
        keys_.clear();
    }

private:
    // Enough ids to make the sort pay, few enough that the keys and their
    // scratch copy stay in the core's cache.
    static constexpr std::size_t kCapacity = std::size_t{1} << 20;
    static constexpr std::uint32_t kSignBit = 0x8000'0000U;

    // Flipping the sign bit maps signed order onto unsigned order.
    static std::uint32_t keyOf(std::int32_t id) noexcept { return static_cast<std::uint32_t>(id) ^ kSignBit; }
    static std::int32_t idOf(std::uint32_t key) noexcept { return static_cast<std::int32_t>(key ^ kSignBit); }

    // Least significant digit first, one byte per pass; a pass whose byte is
    // the same in every key (the high bytes of small ids) is skipped.
    void sortKeys() {
        const std::size_t count = keys_.size();
        if (count < 64) {
            std::sort(keys_.begin(), keys_.end());
            return;
        }
        std::array<std::array<std::uint32_t, 256>, 4> histograms{};
        for (const std::uint32_t key : keys_) {
            for (std::size_t digit = 0; digit < 4; ++digit) {
                ++histograms[digit][(key >> (8 * digit)) & 0xFFU];
            }
        }
        scratch_.resize(count);
        for (std::size_t digit = 0; digit < 4; ++digit) {
            std::array<std::uint32_t, 256>& histogram = histograms[digit];
            const unsigned shift = static_cast<unsigned>(8 * digit);
            if (histogram[(keys_[0] >> shift) & 0xFFU] == count) {
                continue;
            }
            std::uint32_t offset = 0;
            for (std::uint32_t& slot : histogram) {
                const std::uint32_t inBucket = slot;
                slot = offset;
                offset += inBucket;
            }
            for (const std::uint32_t key : keys_) {
                scratch_[histogram[(key >> shift) & 0xFFU]++] = key;
            }
            keys_.swap(scratch_);
        }
    }

    MarkedZoneSet& zones_;
    std::vector<std::uint32_t> keys_;
    std::vector<std::uint32_t> scratch_;
};

}  // namespace gtm::import
