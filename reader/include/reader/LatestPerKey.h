#pragma once

#include <algorithm>
#include <cstddef>

#include "reader/BlockVector.h"

namespace gtm::import {

// Values of which only the latest one added for each key counts, kept in
// ascending key order. Traits give the key of a value, Traits::key(value),
// and whether one value was added after another, Traits::later(a, b).
//
// Values are kept as they come while their keys ascend, as ids mostly do;
// then there is nothing to drop. Once they do not, the values are sorted by
// key and the latest of each key kept, a batch at a time: whenever the values
// added since the last batch number a quarter of those kept, and at least a
// block of them. So however often a key repeats, the values held are at most
// 1.25 times the distinct keys plus a block, and the work is that of sorting
// them.
template <typename T, typename Traits>
class LatestPerKey {
public:
    void add(const T& value) {
        ascending_ = ascending_ && (values_.empty() || Traits::key(values_.back()) < Traits::key(value));
        values_.push_back(value);
        if (!ascending_ && values_.size() - compacted_ >= std::max(BlockVector<T>::kBlockSize, compacted_ / 4)) {
            compact();
        }
    }

    // Leaves the latest value of each key, in ascending key order.
    void compact() {
        if (!ascending_) {
            // Ascending keys, and of one key the latest first, which unique keeps.
            const auto order = [](const T& a, const T& b) {
                return Traits::key(a) != Traits::key(b) ? Traits::key(a) < Traits::key(b) : Traits::later(a, b);
            };
            if (!std::is_sorted(values_.begin(), values_.end(), order)) {
                std::sort(values_.begin(), values_.end(), order);
            }
            const auto sameKey = [](const T& a, const T& b) { return Traits::key(a) == Traits::key(b); };
            const auto kept = std::unique(values_.begin(), values_.end(), sameKey);
            values_.truncate(static_cast<std::size_t>(kept - values_.begin()));
            ascending_ = true;
        }
        compacted_ = values_.size();
    }

    // The values; in ascending key order, one per key, after compact().
    const BlockVector<T>& values() const noexcept { return values_; }

private:
    BlockVector<T> values_;
    std::size_t compacted_ = 0;  // values at the last compaction
    bool ascending_ = true;      // the keys of values_ ascend strictly
};

}  // namespace gtm::import
