// The quoted splitter drops the quote bytes of every 64-byte block in
// registers, sixteen bytes at a time, by moves of 1, 2, 4 and 8 places. These
// tests hold it to a byte-by-byte copy for every placement of quote bytes
// within sixteen bytes.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "reader/forEachCompactedFieldBatch.h"

namespace gtm::import {
namespace {

constexpr std::size_t kBlock = quotedfield::kBlock;
constexpr char kQuote = '\'';

struct Compacted {
    std::string kept;
    std::array<std::uint8_t, kBlock + 1> dropped{};
};

Compacted byteByByte(const char* block) {
    Compacted result;
    std::uint8_t count = 0;
    for (std::size_t i = 0; i < kBlock; ++i) {
        result.dropped[i] = count;
        if (block[i] == kQuote) {
            ++count;
        } else {
            result.kept += block[i];
        }
    }
    result.dropped[kBlock] = count;
    return result;
}

using Compact = void (*)(const char*, char, std::uint8_t*, char*);

struct Kernel {
    const char* name;
    Compact compact;
};

class CompactBlock : public ::testing::TestWithParam<Kernel> {};

// Every pattern of quote bytes over sixteen bytes, in each of the four
// lanes of a block in turn, the other lanes holding a pattern of their own
// (none, all, alternate bytes); the kept bytes are all different, so a
// byte lost, doubled or out of place shows. The byte loop serves targets
// without SSE2 and is held to the same copy.
TEST_P(CompactBlock, DropsEveryPlacementOfQuotesWithinSixteenBytes) {
    const std::uint32_t otherLanes[] = {0x0000, 0xffff, 0x5555, 0x8001};
    for (std::uint32_t pattern = 0; pattern <= 0xffff; ++pattern) {
        const std::size_t lane = pattern % 4;
        const std::uint32_t other = otherLanes[pattern / 4 % 4];
        char block[kBlock + 16] = {};
        for (std::size_t i = 0; i < kBlock; ++i) {
            const std::uint32_t quotes = i / 16 == lane ? pattern : other;
            block[i] = (quotes >> (i % 16) & 1U) != 0 ? kQuote : static_cast<char>(0x30 + i);
        }
        const Compacted expected = byteByByte(block);
        // Room for the sixteen bytes written past the kept ones, and a guard
        // past that which must stay untouched.
        char out[kBlock + 16 + 1];
        out[kBlock + 16] = '#';
        Compacted got;
        GetParam().compact(block, kQuote, got.dropped.data(), out);
        got.kept.assign(out, kBlock - got.dropped[kBlock]);
        ASSERT_EQ(got.kept, expected.kept) << "quotes 0x" << std::hex << pattern << " in lane " << lane;
        ASSERT_EQ(got.dropped, expected.dropped) << "quotes 0x" << std::hex << pattern << " in lane " << lane;
        ASSERT_EQ(out[kBlock + 16], '#');
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, CompactBlock,
                         ::testing::Values(Kernel{"registers", compactedfield::compactBlock},
                                           Kernel{"byteByByte", compactedfield::compactBlockByteByByte}),
                         [](const ::testing::TestParamInfo<Kernel>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace gtm::import
