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

    // Least significant digit first, eleven bits per pass (three passes
    // cover the 32 bits); a pass whose digit is the same in every key, as
    // the high digit of ids below four million is, is skipped.
    void sortKeys() {
        constexpr unsigned kDigitBits = 11;
        constexpr std::size_t kPasses = 3;
        constexpr std::uint32_t kDigitMask = (1U << kDigitBits) - 1;
        const std::size_t count = keys_.size();
        if (count < 64) {
            std::sort(keys_.begin(), keys_.end());
            return;
        }
        std::array<std::array<std::uint32_t, std::size_t{1} << kDigitBits>, kPasses> histograms{};
        for (const std::uint32_t key : keys_) {
            for (std::size_t pass = 0; pass < kPasses; ++pass) {
                ++histograms[pass][(key >> (kDigitBits * pass)) & kDigitMask];
            }
        }
        scratch_.resize(count);
        for (std::size_t pass = 0; pass < kPasses; ++pass) {
            auto& histogram = histograms[pass];
            const unsigned shift = static_cast<unsigned>(kDigitBits * pass);
            if (histogram[(keys_[0] >> shift) & kDigitMask] == count) {
                continue;
            }
            std::uint32_t offset = 0;
            for (std::uint32_t& slot : histogram) {
                const std::uint32_t inBucket = slot;
                slot = offset;
                offset += inBucket;
            }
            for (const std::uint32_t key : keys_) {
                scratch_[histogram[(key >> shift) & kDigitMask]++] = key;
            }
            keys_.swap(scratch_);
        }
    }

    MarkedZoneSet& zones_;
    std::vector<std::uint32_t> keys_;
    std::vector<std::uint32_t> scratch_;
};

}  // namespace gtm::import
