#include "cfflib/hdf/hdfVlenStrings.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "cfflib/hdf/HdfError.h"
#include "cfflib/hdf/UninitialisedAllocator.h"
#include "cfflib/hdf/VlenLimitExceeded.h"
#include "cfflib/hdf/hdfStringTypes.h"

namespace zelvor::hdf {
namespace {

// Memory for the variable-length strings of one read. HDF5 allocates each
// string through the transfer property list's memory manager; here that is
// a bump allocation from large blocks, all freed at once when the arena goes,
// also when the read fails half-way. No per-string malloc, nothing for
// H5Dvlen_reclaim to walk. The arena also counts what HDF5 asks for and
// refuses the request that would pass the limit, so a file whose strings
// claim more than it can hold fails the read before the memory is taken.
class VlenArena {
public:
    VlenArena(std::size_t expectedBytes, std::uint64_t limit)
        : nextBlock_(std::max(kSmallestBlock, expectedBytes)), limit_(limit) {}
    VlenArena(const VlenArena&) = delete;
    VlenArena& operator=(const VlenArena&) = delete;

    // Installs the arena on dxpl for the reads made with it.
    bool install(hid_t dxpl) { return H5Pset_vlen_mem_manager(dxpl, &allocate, this, &release, this) >= 0; }

    std::uint64_t claimed() const noexcept { return claimed_; }
    bool refused() const noexcept { return refused_; }

private:
    static constexpr std::size_t kSmallestBlock = 64 * 1024;
    static constexpr std::size_t kAlignment = alignof(std::max_align_t);

    // Called from inside HDF5: no exception may leave it; null fails the read.
    static void* allocate(std::size_t bytes, void* self) noexcept {
        try {
            return static_cast<VlenArena*>(self)->take(bytes);
        } catch (...) {
            return nullptr;
        }
    }
    // Strings are released with the arena.
    static void release(void*, void*) noexcept {}

    void* take(std::size_t bytes) {
        claimed_ += bytes;
        if (claimed_ > limit_) {
            refused_ = true;
            return nullptr;
        }
        const std::size_t rounded = (bytes + kAlignment - 1) / kAlignment * kAlignment;
        if (rounded > left_) {
            // Blocks double as the texts come, but never beyond what the
            // limit still allows.
            const std::uint64_t allowed = limit_ - claimed_ + bytes + kAlignment;
            const std::size_t size =
                std::max(rounded, static_cast<std::size_t>(std::min<std::uint64_t>(nextBlock_, allowed)));
            // Left uninitialised: HDF5 writes every string it asks room for.
            at_ = blocks_.emplace_back(size).data();
            left_ = size;
            nextBlock_ = size * 2;
        }
        void* taken = at_;
        at_ += rounded;
        left_ -= rounded;
        return taken;
    }

    // Blocks of kLargeBlockBytes and more are mapped (largeBlocks.h).
    std::vector<std::vector<unsigned char, UninitialisedAllocator<unsigned char>>> blocks_;
    unsigned char* at_ = nullptr;
    std::size_t left_ = 0;
    std::size_t nextBlock_;
    std::uint64_t limit_;
    std::uint64_t claimed_ = 0;
    bool refused_ = false;
};

// Reads every text with one H5Dread and hands each to add, in row order, as
// a view that lives until add returns. reserve learns the row count and the
// bytes of the texts first.
template <typename Reserve, typename Add>
void forEachVariableLengthString(const HdfId& dataset, const DatasetInfo& info, std::size_t count, TextLimit& limit,
                                 Reserve reserve, Add add) {
    // In the file's character set, as for fixed-length texts.
    const HdfId memoryType = makeStringType(0, StringPadding::NullTerm, info.charset);
    // The stored bytes less the global heap's overhead are unknown here;
    // a small guess per string is enough, the arena grows as needed.
    constexpr std::size_t kGuessPerString = 32;
    VlenArena arena(count * kGuessPerString, limit.bytes);
    HdfId dxpl = HdfId::propertyList(H5Pcreate(H5P_DATASET_XFER));
    if (!dxpl.valid() || !arena.install(dxpl.get())) {
        throwHdfFailure("preparing a string read");
    }
    // Left uninitialised: H5Dread writes every pointer.
    std::vector<const char*, UninitialisedAllocator<const char*>> pointers(count);
    const herr_t status = H5Dread(dataset.get(), memoryType.get(), H5S_ALL, H5S_ALL, dxpl.get(), pointers.data());
    limit.claimed = arena.claimed();
    if (arena.refused()) {
        H5Eclear2(H5E_DEFAULT);
        throw VlenLimitExceeded(arena.claimed());
    }
    if (status < 0) {
        throwHdfFailure("H5Dread");
    }
    const std::span<const char* const> texts(pointers.data(), count);
    std::size_t bytes = 0;
    for (const char* text : texts) {
        bytes += text == nullptr ? 0 : std::strlen(text);
    }
    reserve(count, bytes);
    for (const char* text : texts) {
        add(text == nullptr ? std::string_view() : std::string_view(text));
    }
}

}  // namespace

std::vector<std::string> readVariableLengthStrings(const HdfId& dataset, const DatasetInfo& info, std::size_t count,
                                                   TextLimit& limit) {
    std::vector<std::string> texts;
    forEachVariableLengthString(
        dataset, info, count, limit, [&](std::size_t rows, std::size_t) { texts.reserve(rows); },
        [&](std::string_view text) { texts.emplace_back(text); });
    return texts;
}

StringColumn readVariableLengthStringColumn(const HdfId& dataset, const DatasetInfo& info, std::size_t count,
                                            TextLimit& limit) {
    StringColumn column;
    forEachVariableLengthString(
        dataset, info, count, limit, [&](std::size_t rows, std::size_t bytes) { column.reserve(rows, bytes); },
        [&](std::string_view text) { column.append(text); });
    return column;
}

}  // namespace zelvor::hdf
