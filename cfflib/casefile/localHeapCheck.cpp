#include "cfflib/casefile/localHeapCheck.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <unordered_set>

#include "cfflib/casefile/forEachHeapSignature.h"

namespace zelvor {
namespace {

constexpr std::string_view kFileSignature = "\x89HDF\r\n\x1a\n";
// "No free block" in a local heap's free list.
constexpr std::uint64_t kNoFreeBlock = 1;
// Signature, version, three reserved bytes, then three 8-byte fields.
constexpr std::size_t kHeapHeaderBytes = 8 + 3 * 8;
// Small enough that the block pread copies into stays in a core's L2 cache
// while it is searched, large enough that the calls cost little beside the
// copy. Blocks of 120 KiB, whose buffer malloc takes from its mapped heap
// rather than a fresh mapping, save the buffer's 64 page faults on small
// files but cost 2-3 % more calls' time on large ones.
constexpr std::size_t kBlockBytes = kLocalHeapScanBlockBytes;
// The kernel's copy out of the page cache is several times slower when the
// destination's place in its page lies 1 to 31 bytes past the source's
// (cfflib/hdf/cacheLineShift.h), as it does in a buffer that malloc hands out
// 16 bytes into a fresh mapping. Blocks start at multiples of kBlockBytes in
// the file, so a page-aligned buffer keeps source and destination at the
// same place.
constexpr std::align_val_t kBufferAlignment{4096};

struct AlignedDelete {
    void operator()(unsigned char* bytes) const noexcept { ::operator delete[](bytes, kBufferAlignment); }
};

std::uint64_t littleEndian(const unsigned char* bytes) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

bool readAt(int descriptor, std::uint64_t offset, unsigned char* into, std::size_t bytes) {
    std::size_t done = 0;
    while (done < bytes) {
        const ssize_t got = ::pread(descriptor, into + done, bytes - done, static_cast<off_t>(offset + done));
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// HDF5 addresses count from the superblock, which follows the user block:
// at 0, 512, 1024, 2048 and so on.
std::optional<std::uint64_t> baseAddress(int descriptor, std::uint64_t fileBytes) {
    unsigned char signature[8];
    for (std::uint64_t at = 0; at + sizeof signature <= fileBytes; at = at == 0 ? 512 : at * 2) {
        if (!readAt(descriptor, at, signature, sizeof signature)) return std::nullopt;
        if (std::memcmp(signature, kFileSignature.data(), sizeof signature) == 0) return at;
    }
    return std::nullopt;
}

// Whether the bytes at header can be a local heap's header: the signature,
// version 0 and the three reserved bytes that HDF5 writes as zeros, and a data
// segment that lies inside the file. The scan reads every byte of the file,
// raw data included, so anything less would take text or numbers that happen
// to spell "HEAP" for a heap and refuse a sound file. A header that fails this
// is left to HDF5: a damaged size makes it allocate the segment and fail on
// the read (under cff-model's address-space limit, at the allocation).
bool isPlausibleHeap(const unsigned char* header, std::uint64_t fileBytes) {
    if (header[4] != 0 || header[5] != 0 || header[6] != 0 || header[7] != 0) return false;
    const std::uint64_t dataBytes = littleEndian(header + 8);
    const std::uint64_t dataAddress = littleEndian(header + 24);
    return dataBytes <= fileBytes && dataAddress <= fileBytes - dataBytes;
}

// Walks the free list of the heap whose header starts at header; true when it
// comes back to a block it has seen. A list that leaves the heap is left to
// HDF5, which refuses it.
bool freeListLoops(int descriptor, std::uint64_t base, const unsigned char* header, std::uint64_t fileBytes) {
    const std::uint64_t dataBytes = littleEndian(header + 8);
    std::uint64_t block = littleEndian(header + 16);
    const std::uint64_t dataAddress = littleEndian(header + 24);
    std::unordered_set<std::uint64_t> seen;
    if (dataBytes > fileBytes) {
        return false;
    }
    while (block != kNoFreeBlock) {
        if (block > dataBytes || dataBytes - block < 16 || dataAddress > fileBytes ||
            base + dataAddress + block + 16 > fileBytes) {
            return false;
        }
        if (!seen.insert(block).second) return true;
        unsigned char next[8];
        if (!readAt(descriptor, base + dataAddress + block, next, sizeof next)) return false;
        block = littleEndian(next);
    }
    return false;
}

}  // namespace

std::optional<LocalHeapFault> localHeapFault(int descriptor, std::uint64_t fileBytes) {
    const std::optional<std::uint64_t> base = baseAddress(descriptor, fileBytes);
    if (!base) return std::nullopt;
    // Blocks overlap by a header's length less one byte, so that every header
    // lies whole in the block where it starts. Not zero-filled: each read
    // overwrites what is searched.
    constexpr std::size_t kBufferBytes = kBlockBytes + kHeapHeaderBytes - 1;
    const std::unique_ptr<unsigned char[], AlignedDelete> buffer(
        static_cast<unsigned char*>(::operator new[](kBufferBytes, kBufferAlignment)));
    for (std::uint64_t start = 0; start + kHeapHeaderBytes <= fileBytes; start += kBlockBytes) {
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(kBufferBytes, fileBytes - start));
        if (!readAt(descriptor, start, buffer.get(), length)) return std::nullopt;
        // Headers that start in this block; the three bytes after the last
        // start complete its signature.
        const std::size_t headerStarts = std::min(kBlockBytes, length - kHeapHeaderBytes + 1);
        std::uint64_t faultAt = 0;
        const bool found = forEachHeapSignature(buffer.get(), headerStarts + 3, [&](std::size_t at) {
            const unsigned char* header = buffer.get() + at;
            faultAt = start + at;
            return isPlausibleHeap(header, fileBytes) && freeListLoops(descriptor, *base, header, fileBytes);
        });
        if (found) {
            return LocalHeapFault{"local heap at byte " + std::to_string(faultAt),
                                  "its free list runs in a circle (HDF5 would follow it without end)"};
        }
    }
    return std::nullopt;
}

}  // namespace zelvor
