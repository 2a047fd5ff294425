#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "reader/ByteSet.h"
#include "reader/PlainGroupMasks.h"
#include "reader/parseShortZoneId.h"
#include "reader/parseZoneId.h"

namespace gtm::import {

// The id of a field of digits that ends before end, behind a blank.
inline std::int32_t longOrShortFieldId(const char* end) {
    if (const std::int32_t id = parseDigitsEndingAt(end); id != kNotShortZoneId) {
        return id;
    }
    const char* begin = end - 8;
    while (isDigit(begin[-1])) {
        --begin;
    }
    const auto length = static_cast<std::size_t>(end - begin);
    const std::int32_t id = parseShortZoneId(end, length);
    return id != kNotShortZoneId ? id : parseZoneId(std::string_view(begin, length));
}

// Where walkPlainGroups stopped and how the walk goes on from there.
struct PlainGroupStop {
    bool finished = false;  // every group up to the limit was read
    bool inGroup = false;   // the block not read starts inside the group that opens at `at`
    std::size_t at = 0;     // that group's "(", or the block's first byte to read (between groups)
    // The block not read: the ids of fields that end before it (at a blank
    // or ")" before it) were passed on, the others were not.
    std::size_t blockBegin = 0;
    std::size_t blockEnd = 0;
};

// Reads the groups of a dual-cell-zones setting from `from`, a place between
// groups, while its 64-byte blocks are plain (PlainGroupMasks) and lie wholly
// in the text, up to `limit`, the byte after the last ")" of the text. Ids
// go to sink.append(ids, count) in text order, a few hundred at a time; ids
// of eight digits or more are converted in full, after those before them
// were passed on, so an error leaves the sink holding the ids before it.
// Every field lies at least eight bytes into the text.
template <typename Sink>
PlainGroupStop walkPlainGroups(std::string_view text, std::size_t from, std::size_t limit, Sink& sink) {
    constexpr std::size_t kBlock = PlainGroupMasks::kBlock;
    // A block ends at most 32 id fields (each a digit and a separator), and
    // ids are written two at a time.
    constexpr std::size_t kChunk = 256;
    constexpr std::size_t kMostPerBlock = kBlock / 2;
    std::int32_t chunk[kChunk + kMostPerBlock + 1];
    std::int32_t* out = chunk;
    const char* const bytes = text.data();
    PlainGroupMasks masks;
    std::size_t lastOpen = 0;
    std::size_t base = from & ~(kBlock - 1);
    std::uint64_t within = ~std::uint64_t{0} << (from - base);
    for (; base < limit; base += kBlock, within = ~std::uint64_t{0}) {
        if (limit - base < kBlock) {
            within &= (std::uint64_t{1} << (limit - base)) - 1;
        }
        PlainGroupMasks::Block block;
        if (base + kBlock > text.size() || !masks.classify(bytes + base, within, block)) {
            sink.append(chunk, static_cast<std::size_t>(out - chunk));
            const bool inGroup = masks.insideGroup();
            return {false, inGroup, inGroup ? lastOpen : std::max(base, from), base, base + kBlock};
        }
        if (block.openers != 0) {
            lastOpen = base + static_cast<std::size_t>(63 - std::countl_zero(block.openers));
        }
        const char* const blockBytes = bytes + base;
        // Two ends at a time: past the last end the second is the block's
        // end, whose eight bytes before it are read and not kept.
        for (std::uint64_t ends = block.idEnds; ends != 0;) {
            const char* const first = blockBytes + std::countr_zero(ends);
            ends &= ends - 1;
            const bool both = ends != 0;
            const char* const second = blockBytes + std::countr_zero(ends);
            ends &= ends - 1;
            if (!parseTwoDigitRunsEndingAt(first, second, out)) [[unlikely]] {
                // Eight digits or more: each id converted in full after the
                // ids before it were passed on.
                sink.append(chunk, static_cast<std::size_t>(out - chunk));
                *chunk = longOrShortFieldId(first);
                out = chunk + 1;
                if (both) {
                    sink.append(chunk, 1);
                    *chunk = longOrShortFieldId(second);
                }
                continue;
            }
            out += both ? 2 : 1;
        }
        if (out >= chunk + kChunk) {
            sink.append(chunk, static_cast<std::size_t>(out - chunk));
            out = chunk;
        }
    }
    sink.append(chunk, static_cast<std::size_t>(out - chunk));
    return {true, false, limit, limit, limit};
}

}  // namespace gtm::import
