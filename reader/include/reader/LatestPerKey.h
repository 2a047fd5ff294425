#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "reader/BlockVector.h"

namespace gtm::import {

// Values of which only the latest one added for each key counts, kept in
// ascending key order. Traits give the key of a value, Traits::key(value),
// and whether one value was added after another, Traits::later(a, b).
//
// The values are a prefix sorted by key, one per key, and a tail of values
// added since. While keys ascend, as ids mostly do, each value extends the
// prefix. Otherwise values join the tail, and when it reaches an eighth of
// the prefix (and at least a block) it is copied out, sorted and merged into
// the prefix, keeping the latest value of each key. So however often a key repeats, the values held are at most
// 1.25 times the distinct keys plus two blocks, and each value is sorted
// once with its tail and merged a bounded number of times.
template <typename T, typename Traits>
class LatestPerKey {
public:
    void add(const T& value) {
        const bool extendsPrefix =
            sorted_ == values_.size() && (sorted_ == 0 || Traits::key(values_.back()) < Traits::key(value));
        values_.push_back(value);
        if (extendsPrefix) {
            ++sorted_;
        } else if (values_.size() - sorted_ >= std::max(BlockVector<T>::kBlockSize, sorted_ / 8)) {
            compact();
        }
    }

    // Leaves the latest value of each key, in ascending key order.
    void compact() {
        if (sorted_ == values_.size()) {
            return;
        }
        // Ascending keys, and of one key the latest first.
        const auto order = [](const T& a, const T& b) {
            return Traits::key(a) != Traits::key(b) ? Traits::key(a) < Traits::key(b) : Traits::later(a, b);
        };
        const auto sameKey = [](const T& a, const T& b) { return Traits::key(a) == Traits::key(b); };
        // The tail, copied out before anything changes, sorted with the
        // latest value of each key kept.
        std::vector<T> tail(values_.begin() + static_cast<std::ptrdiff_t>(sorted_), values_.end());
        if (!std::is_sorted(tail.begin(), tail.end(), order)) {
            std::sort(tail.begin(), tail.end(), order);
        }
        tail.erase(std::unique(tail.begin(), tail.end(), sameKey), tail.end());
        // The prefix and the tail merged from the back, each value moved to
        // a place at or after its own, so that nothing unread is overwritten.
        auto prefix = static_cast<std::ptrdiff_t>(sorted_);
        auto next = static_cast<std::ptrdiff_t>(tail.size());
        const auto merged = prefix + next;
        auto place = merged;
        const auto values = values_.begin();
        while (next > 0) {
            if (prefix > 0 && order(tail[static_cast<std::size_t>(next - 1)], values[prefix - 1])) {
                values[--place] = values[--prefix];
            } else {
                values[--place] = tail[static_cast<std::size_t>(--next)];
            }
        }
        values_.truncate(static_cast<std::size_t>(std::unique(values, values + merged, sameKey) - values));
        sorted_ = values_.size();
    }

    // The values; in ascending key order, one per key, after compact().
    const BlockVector<T>& values() const noexcept { return values_; }

private:
    BlockVector<T> values_;
    std::size_t sorted_ = 0;  // values_[0, sorted_) ascend strictly by key
};

}  // namespace gtm::import
