#include "cfflib/hdf/objectHeaderCheck.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

namespace zelvor::hdf {
namespace {

constexpr unsigned kContinuationMessage = 0x10;
// Version 1: version, reserved byte, message count, reference count, the
// size of the first chunk's messages, padding to 8 bytes.
constexpr std::size_t kVersion1PrefixBytes = 16;
// Version 2: "OHDR", version, flags, then at most four times, two phase
// limits and an 8-byte size of the first chunk.
constexpr std::size_t kMostVersion2PrefixBytes = 6 + 16 + 4 + 8;
// A version 2 continuation chunk: "OCHK", its messages, a checksum.
constexpr std::uint64_t kVersion2ChunkFrame = 8;

// Where a chunk's messages lie in the file.
struct Chunk {
    std::uint64_t at;
    std::uint64_t bytes;
};

bool inside(const CheckedFile& file, std::uint64_t at, std::uint64_t bytes) {
    return at <= file.fileBytes && bytes <= file.fileBytes - at;
}

}  // namespace

std::optional<std::string> objectHeaderFault(const CheckedFile& file, std::uint64_t address) {
    const unsigned length = file.lengthBytes;
    const unsigned width = file.addressBytes;
    if (length == 0 || length > kMostFieldBytes || width == 0 || width > kMostFieldBytes ||
        file.base > file.fileBytes || address > file.fileBytes - file.base) {
        return std::nullopt;
    }
    const std::uint64_t headerAt = file.base + address;
    unsigned char prefix[kMostVersion2PrefixBytes] = {};
    const auto prefixBytes =
        static_cast<std::size_t>(std::min<std::uint64_t>(sizeof prefix, file.fileBytes - headerAt));
    if (prefixBytes < kVersion1PrefixBytes || !readAt(file, headerAt, prefix, prefixBytes)) {
        return std::nullopt;
    }
    bool version2 = false;
    std::size_t messageHeaderBytes = 8;  // type (2), size (2), flags, 3 reserved bytes
    Chunk first{};
    if (prefix[0] == 1) {
        first = {headerAt + kVersion1PrefixBytes, littleEndian(prefix + 8, 4)};
    } else if (std::memcmp(prefix, "OHDR", 4) == 0 && prefix[4] == 2) {
        version2 = true;
        const unsigned flags = prefix[5];
        std::size_t at = std::size_t{6} + ((flags & 0x20) != 0 ? 16u : 0u) + ((flags & 0x10) != 0 ? 4u : 0u);
        const unsigned sizeBytes = 1u << (flags & 0x03);
        if (at + sizeBytes > prefixBytes) {
            return std::nullopt;
        }
        const std::uint64_t size = littleEndian(prefix + at, sizeBytes);
        at += sizeBytes;
        first = {headerAt + at, size};
        // Type, size (2), flags, and the creation order when it is kept.
        messageHeaderBytes = (flags & 0x04) != 0 ? 6 : 4;
    } else {
        return std::nullopt;
    }
    // HDF5 has taken memory for the header by the time it finds that it
    // claims more than the file holds, and keeps it for good as well.
    const std::uint64_t checksumBytes = version2 ? 4 : 0;
    if (!inside(file, first.at, first.bytes) || !inside(file, first.at + first.bytes, checksumBytes)) {
        return "its object header at byte " + std::to_string(headerAt) + " claims " +
               std::to_string(first.at - headerAt) + " + " + std::to_string(first.bytes) + (version2 ? " + 4" : "") +
               " bytes, past the end of the file (" + std::to_string(file.fileBytes) + " bytes)";
    }

    std::vector<Chunk> chunks{first};
    std::set<std::uint64_t> seen{first.at};
    std::vector<unsigned char> bytes;
    for (std::size_t next = 0; next < chunks.size(); ++next) {
        const Chunk chunk = chunks[next];
        bytes.resize(static_cast<std::size_t>(chunk.bytes));
        if (!readAt(file, chunk.at, bytes.data(), bytes.size())) {
            return std::nullopt;
        }
        for (std::size_t at = 0; at + messageHeaderBytes <= bytes.size();) {
            const unsigned type = version2 ? bytes[at] : bytes[at] | unsigned{bytes[at + 1]} << 8;
            const std::size_t size = version2 ? bytes[at + 1] | std::size_t{bytes[at + 2]} << 8
                                              : bytes[at + 2] | std::size_t{bytes[at + 3]} << 8;
            const std::size_t body = at + messageHeaderBytes;
            at = body + size;
            if (type != kContinuationMessage) {
                continue;
            }
            unsigned char fields[2 * kMostFieldBytes];
            if (body + width + length <= bytes.size()) {
                std::memcpy(fields, bytes.data() + body, width + length);
            } else if (!readAt(file, chunk.at + body, fields, width + length)) {
                continue;
            }
            const std::uint64_t offset = littleEndian(fields, width);
            const std::uint64_t chunkBytes = littleEndian(fields + width, length);
            const std::uint64_t chunkAt =
                offset > ~std::uint64_t{0} - file.base ? ~std::uint64_t{0} : file.base + offset;
            if (chunkBytes == 0) {
                // HDF5 takes no memory for an image of 0 bytes and counts that
                // as a failed allocation: the load fails as past the end.
                return "its object header at byte " + std::to_string(headerAt) +
                       " goes on in a chunk of 0 bytes at byte " + std::to_string(chunkAt);
            }
            if (!inside(file, chunkAt, chunkBytes)) {
                return "its object header at byte " + std::to_string(headerAt) + " goes on in a chunk of " +
                       std::to_string(chunkBytes) + " bytes at byte " + std::to_string(chunkAt) +
                       ", past the end of the file (" + std::to_string(file.fileBytes) + " bytes)";
            }
            if (seen.insert(chunkAt).second) {
                chunks.push_back(
                    version2
                        ? Chunk{chunkAt + 4, chunkBytes >= kVersion2ChunkFrame ? chunkBytes - kVersion2ChunkFrame : 0}
                        : Chunk{chunkAt, chunkBytes});
            }
        }
    }
    return std::nullopt;
}

std::optional<Superblock> readSuperblock(int descriptor, std::uint64_t fileBytes) {
    Superblock superblock;
    CheckedFile& file = superblock.file;
    file = {descriptor, fileBytes, 0, 8, 8};
    bool readFailed = false;
    const std::optional<std::uint64_t> at = hdf5SignatureAt(file, readFailed);
    if (!at) return std::nullopt;
    // The superblock is at most this long up to the fields read.
    unsigned char block[12 + 6 * kMostFieldBytes + 8] = {};
    const auto blockBytes = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof block, fileBytes - *at));
    if (blockBytes < 16 || !readAt(file, *at, block, blockBytes)) return std::nullopt;
    const unsigned version = block[8];
    // Versions 0 and 1: the widths at bytes 13 and 14, then four addresses
    // (base, free space, end of allocation, driver information) from byte 24
    // (28 in version 1) and the root group's entry: its name's offset, then
    // its object header. Versions 2 and 3: the widths at bytes 9 and 10,
    // then the base, the extension, the end of allocation and the root
    // group's object header from byte 12.
    std::size_t addresses = 0;
    if (version <= 1) {
        file.addressBytes = block[13];
        file.lengthBytes = block[14];
        addresses = version == 0 ? 24 : 28;
    } else if (version <= 3) {
        file.addressBytes = block[9];
        file.lengthBytes = block[10];
        addresses = 12;
    } else {
        return std::nullopt;
    }
    const unsigned width = file.addressBytes;
    if (width == 0 || width > kMostFieldBytes || file.lengthBytes == 0 || file.lengthBytes > kMostFieldBytes) {
        return std::nullopt;
    }
    const std::uint64_t undefined = width >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * width)) - 1;
    const auto address = [&](std::size_t index) -> std::optional<std::uint64_t> {
        const std::size_t from = addresses + index * width;
        if (from + width > blockBytes) return std::nullopt;
        const std::uint64_t value = littleEndian(block + from, width);
        return value == undefined ? std::nullopt : std::optional<std::uint64_t>(value);
    };
    file.base = *at;
    const std::optional<std::uint64_t> allocated = address(2);
    if (allocated && *allocated < fileBytes - *at) file.fileBytes = *at + *allocated;
    superblock.root = address(version <= 1 ? 5 : 3);
    if (version > 1) superblock.extension = address(1);
    return superblock;
}

std::optional<OpenHeaderFault> openHeaderFault(const Superblock& superblock) {
    for (const auto& [where, header] :
         {std::pair{"the superblock's extension", superblock.extension}, std::pair{"/", superblock.root}}) {
        if (!header) continue;
        if (std::optional<std::string> problem = objectHeaderFault(superblock.file, *header)) {
            return OpenHeaderFault{where, std::move(*problem)};
        }
    }
    return std::nullopt;
}

std::optional<OpenHeaderFault> openHeaderFault(int descriptor, std::uint64_t fileBytes) {
    const std::optional<Superblock> superblock = readSuperblock(descriptor, fileBytes);
    return superblock ? openHeaderFault(*superblock) : std::nullopt;
}

}  // namespace zelvor::hdf
