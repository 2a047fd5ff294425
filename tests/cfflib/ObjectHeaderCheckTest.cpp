// The check of an object header's continuation chunks, made before HDF5
// opens an object: on headers of both versions laid out byte by byte in a
// small file, a chunk named past the end of the file is found however deep
// in the chain it is named, and headers HDF5 can load whole pass.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cfflib/hdf/objectHeaderCheck.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/littleEndianBytes.h"

namespace {

using cfftest::littleEndianBytes;
using zelvor::hdf::CheckedFile;
using zelvor::hdf::objectHeaderFault;

// Expected texts below spell these two values out as 4096 and 256, so a change here needs the same
// change there. They also set the edge cases: a version 1 first chunk starts at 256 + 16 = 272 and
// can hold at most 4096 - 272 = 3824 bytes.
constexpr std::uint64_t kFileBytes = 4096;
constexpr std::uint64_t kHeaderAt = 256;

// A message of either version: its type, its body, and the size its header
// claims (the body's length unless given).
struct Message {
    unsigned type;
    std::string body;
    // Only the size field takes this value; the body is still written whole. A message can so
    // claim 0 bytes while its 16 bytes of address and length follow it.
    std::optional<std::size_t> claimed = std::nullopt;
};

// Both fields are 8 bytes wide, as the checked file declares. With its message header a
// continuation takes 8 + 16 = 24 bytes in version 1 and 4 + 16 = 20 in version 2 without creation
// order; the cases build their chunk lengths from these sums.
Message continuation(std::uint64_t at, std::uint64_t bytes) {
    return {0x10, littleEndianBytes(at, 8) + littleEndianBytes(bytes, 8)};
}

// Filler to be stepped over on the way to a continuation. Nothing is padded here, so version 1
// cases ask for multiples of 8, while version 2 cases may use odd sizes such as 3 or 7.
Message other(std::size_t bytes) { return {0x01, std::string(bytes, '\x07')}; }

std::string messages(const std::vector<Message>& list, int version, bool creationOrder = false) {
    std::string out;
    for (const Message& m : list) {
        const std::size_t size = m.claimed.value_or(m.body.size());
        if (version == 1) {
            out += littleEndianBytes(m.type, 2) + littleEndianBytes(size, 2) + std::string(4, '\0');
        } else {
            // Creation order adds two bytes to each message header, 6 instead of 4. A reader that
            // missed the flag would take those bytes for the start of the body and lose its place
            // in the list.
            out += littleEndianBytes(m.type, 1) + littleEndianBytes(size, 2) + std::string(1, '\0') +
                   (creationOrder ? std::string(2, '\0') : std::string());
        }
        out += m.body;
    }
    return out;
}

// A version 1 header: its prefix, then its first chunk's messages.
std::string version1(const std::vector<Message>& list) {
    // The prefix is 16 bytes, with the chunk's size at offset 8, where some cases overwrite it.
    // The message count covers the first chunk only, even when the chain goes on: a header that
    // counts one message still has its fault in the third chunk found, so the count must not end
    // the walk.
    const std::string body = messages(list, 1);
    return std::string("\1\0", 2) + littleEndianBytes(list.size(), 2) + littleEndianBytes(1, 4) +
           littleEndianBytes(body.size(), 4) + std::string(4, '\0') + body;
}

// A version 2 header with the given flags (times, phase limits, creation
// order, the width of the chunk's size), its messages and a checksum.
std::string version2(const std::vector<Message>& list, unsigned flags) {
    const std::string body = messages(list, 2, (flags & 0x04) != 0);
    std::string prefix = std::string("OHDR\2", 5) + static_cast<char>(flags);
    if ((flags & 0x20) != 0) prefix += std::string(16, '\0');
    if ((flags & 0x10) != 0) prefix += std::string(4, '\0');
    // The low two flag bits pick a size field of 1, 2, 4 or 8 bytes. Flags 0x35 give 6 + 16 + 4 +
    // 2 = 28 bytes before the first message; flags 0x00 give 7, and then the messages must stay
    // under 256 bytes. The checksum is left zero, so the expected faults rest on a check that does
    // not verify it.
    return prefix + littleEndianBytes(body.size(), 1u << (flags & 0x03)) + body + std::string(4, '\0');
}

// A version 2 continuation chunk.
std::string chunk2(const std::vector<Message>& list, bool creationOrder = false) {
    // The length in a continuation message counts the signature and the checksum too: one message
    // with a body of 7 bytes makes 4 + 4 + 7 + 4 = 19. The creation order choice must match the
    // header's flags, since the chunk itself carries none.
    return "OCHK" + messages(list, 2, creationOrder) + std::string(4, '\0');
}

// The position counts from the start of the file, even where a user block shifts the addresses
// stored inside the pieces.
struct Placed {
    std::uint64_t at;
    std::string bytes;
};

std::optional<std::string> check(const std::vector<Placed>& pieces) {
    std::string file(kFileBytes, '\0');
    // Equal lengths are swapped, so the file keeps its size as long as a piece fits. One that ran
    // over the end would lengthen the file while the check is still told 4096 bytes.
    for (const Placed& piece : pieces) file.replace(piece.at, piece.bytes.size(), piece.bytes);
    const cfftest::TempDir dir;
    const std::string path = dir.file("header.bin");
    cfftest::writeFileBytes(path, file);
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // This function returns a value, so gtest's ASSERT macros, which need a void function, cannot
    // be used here.
    if (descriptor < 0) throw std::runtime_error("cannot open " + path);
    // Base 0, then the widths of addresses and lengths, which must agree with the 8-byte fields
    // the builders write.
    const CheckedFile checked{descriptor, kFileBytes, 0, 8, 8};
    std::optional<std::string> fault = objectHeaderFault(checked, kHeaderAt);
    ::close(descriptor);
    return fault;
}

struct HeaderCase {
    const char* name;
    std::vector<Placed> pieces;
    std::optional<std::string> fault;
};

// The text names the byte of the object's header, not of the chunk that holds the bad
// continuation: in the broken chain the fault lies in the chunk at 2048, yet byte 256 is reported.
std::string pastTheEnd(std::uint64_t at, std::uint64_t bytes) {
    return "its object header at byte 256 goes on in a chunk of " + std::to_string(bytes) + " bytes at byte " +
           std::to_string(at) + ", past the end of the file (4096 bytes)";
}

// The two messages take 16 + 24 = 40 bytes. It must stay above the table, which reads its size
// while being initialised.
const std::string kChunk1 = messages({other(8), other(16)}, 1);

// Several limits are missed by a single byte: 4000 + 97, 256 + 16 + 3825 and 256 + 10 + 3827 + 4
// all give 4097. The two chunks that name each other must pass, so the walk has to end on a circle
// without calling it a fault.
const HeaderCase kCases[] = {
    {"Version1WithoutContinuation", {{kHeaderAt, version1({other(24), other(8)})}}, std::nullopt},
    {"Version1ContinuedInsideTheFile",
     {{kHeaderAt, version1({other(8), continuation(1024, kChunk1.size())})}, {1024, kChunk1}},
     std::nullopt},
    {"Version1ContinuedPastTheEnd", {{kHeaderAt, version1({continuation(4000, 97)})}}, pastTheEnd(4000, 97)},
    {"Version1ContinuedWhollyOutside",
     {{kHeaderAt, version1({continuation(1ull << 22, 1ull << 32)})}},
     pastTheEnd(1ull << 22, 1ull << 32)},
    // HDF5 reads a continuation message's fields whatever size it claims.
    {"Version1ContinuationClaimingNoBytes",
     {{kHeaderAt, version1({{0x10, littleEndianBytes(1ull << 22, 8) + littleEndianBytes(1ull << 32, 8), 0}})}},
     pastTheEnd(1ull << 22, 1ull << 32)},
    // The fuzzer's: a continuation chunk of no bytes, which HDF5 fails to load.
    {"Version1ContinuedInAnEmptyChunk",
     {{kHeaderAt, version1({other(8), continuation(1024, 0)})}},
     "its object header at byte 256 goes on in a chunk of 0 bytes at byte 1024"},
    {"Version1ChainBrokenInItsThirdChunk",
     {{kHeaderAt, version1({continuation(1024, 24)})},
      {1024, messages({continuation(2048, 24)}, 1)},
      {2048, messages({continuation(5000, 24)}, 1)}},
     pastTheEnd(5000, 24)},
    {"Version1ChunksNamingEachOther",
     {{kHeaderAt, version1({continuation(1024, 24)})},
      {1024, messages({continuation(2048, 24)}, 1)},
      {2048, messages({continuation(1024, 24)}, 1)}},
     std::nullopt},
    {"Version2ContinuedPastTheEnd",
     {{kHeaderAt, version2({other(8), continuation(4090, 16)}, 0x00)}},
     pastTheEnd(4090, 16)},
    {"Version2WithTimesPhasesAndCreationOrder",
     {{kHeaderAt, version2({other(3), continuation(4090, 16)}, 0x20 | 0x10 | 0x04 | 0x01)}},
     pastTheEnd(4090, 16)},
    {"Version2ContinuedInsideTheFile",
     {{kHeaderAt, version2({continuation(1024, 4 + 4 + 7 + 4)}, 0x02)}, {1024, chunk2({other(7)})}},
     std::nullopt},
    {"Version2ChunkContinuedPastTheEnd",
     {{kHeaderAt, version2({continuation(1024, 4 + 4 + 16 + 4)}, 0x00)}, {1024, chunk2({continuation(9999, 8)})}},
     pastTheEnd(9999, 8)},
    {"Version1FirstChunkPastTheEnd",
     {{kHeaderAt, version1({continuation(1024, 8)}).replace(8, 4, littleEndianBytes(3825, 4))}},
     "its object header at byte 256 claims 16 + 3825 bytes, past the end of the file (4096 bytes)"},
    {"Version1FirstChunkEndingTheFile",
     {{kHeaderAt, version1({continuation(1024, 8)}).replace(8, 4, littleEndianBytes(3824, 4))}},
     std::nullopt},
    {"Version2FirstChunkWhoseChecksumPassesTheEnd",
     {{kHeaderAt, version2({other(8)}, 0x02).replace(6, 4, littleEndianBytes(3827, 4))}},
     "its object header at byte 256 claims 10 + 3827 + 4 bytes, past the end of the file (4096 bytes)"},
    // HDF5 refuses this header without keeping anything.
    {"NoHeaderVersionHdf5Knows",
     {{kHeaderAt, std::string("\3") + version1({continuation(9999, 8)}).substr(1)}},
     std::nullopt},
};

class ObjectHeaderCheck : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ObjectHeaderCheck, FindsEveryContinuationPastTheEndOfTheFile) {
    // Optionals compare equal when both are empty or both hold the same text, so one line covers
    // passing headers and exact messages.
    EXPECT_EQ(check(GetParam().pieces), GetParam().fault);
}

// The case names become test names: gtest wants them unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Headers, ObjectHeaderCheck, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HeaderCase>& c) { return std::string(c.param.name); });

// All bits set is HDF5's mark for an address that is not there.
constexpr std::uint64_t kUndefined = ~std::uint64_t{0};

// A superblock of version 0 or 2 at base, with the root group's object header
// (and for version 2 the extension's) at the given addresses, which count
// from base; the end of allocation is the file's end.
std::string superblock(int version, std::uint64_t base, std::uint64_t root, std::uint64_t extension = kUndefined) {
    const std::string signature("\x89HDF\r\n\x1a\n", 8);
    const std::string eof = littleEndianBytes(kFileBytes - base, 8);
    if (version == 0) {
        // The base address field stays 0 even when the superblock is placed at 512, so the root is
        // found there only by counting from where the superblock lies. The root's header address
        // follows at offset 64, inside the root group's symbol table entry. The extension is not
        // used in this version.
        return signature + std::string("\0\0\0\0\0\x08\x08\0", 8) + littleEndianBytes(4, 2) + littleEndianBytes(16, 2) +
               littleEndianBytes(0, 4) + littleEndianBytes(0, 8) + littleEndianBytes(kUndefined, 8) + eof +
               littleEndianBytes(kUndefined, 8) + littleEndianBytes(0, 8) + littleEndianBytes(root, 8) +
               std::string(24, '\0');
    }
    return signature + std::string("\x02\x08\x08\0", 4) + littleEndianBytes(0, 8) + littleEndianBytes(extension, 8) +
           eof + littleEndianBytes(root, 8) + std::string(4, '\0');
}

struct OpenCase {
    const char* name;
    std::vector<Placed> pieces;
    std::optional<std::string> where;  // nothing: the headers pass
    // Counts from the start of the file, user block included, as the reported text does.
    std::uint64_t headerAt = kHeaderAt;
};

// In the extension's case the root at 2048 is sound, so the fault can come only from the
// extension. Without a superblock nothing leads to the broken header at 256, and the file passes.
const OpenCase kOpenCases[] = {
    {"Version0RootContinuedPastTheEnd",
     {{0, superblock(0, 0, kHeaderAt)}, {kHeaderAt, version1({continuation(1ull << 22, 100)})}},
     "/"},
    {"Version0RootContinuedInsideTheFile",
     {{0, superblock(0, 0, kHeaderAt)}, {kHeaderAt, version1({continuation(1024, 24)})}},
     std::nullopt},
    {"Version2RootContinuedPastTheEnd",
     {{0, superblock(2, 0, kHeaderAt)}, {kHeaderAt, version2({continuation(1ull << 22, 100)}, 0x00)}},
     "/"},
    {"Version2ExtensionContinuedPastTheEnd",
     {{0, superblock(2, 0, 2048, kHeaderAt)},
      {kHeaderAt, version2({continuation(1ull << 22, 100)}, 0x00)},
      {2048, version2({other(8)}, 0x00)}},
     "the superblock's extension"},
    // Behind a user block, addresses count from the superblock.
    {"RootBehindAUserBlock",
     {{512, superblock(0, 512, kHeaderAt)}, {512 + kHeaderAt, version1({continuation(1ull << 22, 100)})}},
     "/",
     512 + kHeaderAt},
    {"NoSuperblock", {{kHeaderAt, version1({continuation(1ull << 22, 100)})}}, std::nullopt},
};

class OpenHeaderCheck : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenHeaderCheck, FindsTheHeadersHdf5LoadsWhileItOpensTheFile) {
    const OpenCase& c = GetParam();
    std::string file(kFileBytes, '\0');
    for (const Placed& piece : c.pieces) file.replace(piece.at, piece.bytes.size(), piece.bytes);
    const cfftest::TempDir dir;
    const std::string path = dir.file("open.bin");
    cfftest::writeFileBytes(path, file);
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    // Only the descriptor and the size are given; base, field widths and header addresses have to
    // come from the superblock.
    const std::optional<zelvor::hdf::OpenHeaderFault> fault = zelvor::hdf::openHeaderFault(descriptor, kFileBytes);
    ::close(descriptor);
    if (!c.where) {
        // The problem is streamed only if the expectation fails, so an empty optional is not read.
        EXPECT_FALSE(fault.has_value()) << fault->problem;
        return;
    }
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->where, *c.where);
    // The difference gives the user block's size: 768 - 256 = 512, so the chunk stored as 4194304
    // is reported at byte 4194816. Cases that expect a fault must therefore name a chunk of 100
    // bytes at 1 << 22.
    EXPECT_EQ(fault->problem, "its object header at byte " + std::to_string(c.headerAt) + " goes on in a chunk of " +
                                  "100 bytes at byte " + std::to_string(c.headerAt - kHeaderAt + (1ull << 22)) +
                                  ", past the end of the file (4096 bytes)");
}

INSTANTIATE_TEST_SUITE_P(Files, OpenHeaderCheck, ::testing::ValuesIn(kOpenCases),
                         [](const ::testing::TestParamInfo<OpenCase>& c) { return std::string(c.param.name); });

}  // namespace
