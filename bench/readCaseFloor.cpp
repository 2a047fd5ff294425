#include "bench/readCaseFloor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <sys/mman.h>

#include "bench/HdfHandle.h"

namespace cffbench {
namespace {

constexpr std::array<const char*, 16> kDatasets{"/zones/face/id",
                                                "/zones/face/name",
                                                "/zones/face/type",
                                                "/zones/face/info",
                                                "/zones/face/size",
                                                "/zones/face/cells0_offsets",
                                                "/zones/face/cells0",
                                                "/zones/face/cells1_offsets",
                                                "/zones/face/cells1",
                                                "/zones/cell/id",
                                                "/zones/cell/name",
                                                "/zones/cell/type",
                                                "/zones/cell/info",
                                                "/zones/cell/size",
                                                "/settings/Thread Variables",
                                                "/settings/Tavorin Variables"};

// One dataset opened for the floor, with what its read needs.
struct OpenDataset {
    HdfHandle dataset;
    HdfHandle space;
    HdfHandle memoryType;
    std::size_t bytes;
    // Where its data starts in the file; none for variable-length strings,
    // which are converted, not copied, so their place does not matter.
    std::optional<std::uint64_t> address;
};

std::optional<OpenDataset> openDataset(hid_t file, const char* path) {
    if (H5Lexists(file, path, H5P_DEFAULT) <= 0) {
        return std::nullopt;
    }
    HdfHandle dataset(H5Dopen2(file, path, H5P_DEFAULT), H5Dclose, path);
    const HdfHandle fileType(H5Dget_type(dataset.get()), H5Tclose, path);
    HdfHandle space(H5Dget_space(dataset.get()), H5Sclose, path);
    const bool isInteger = H5Tget_class(fileType.get()) == H5T_INTEGER;
    HdfHandle memoryType(isInteger ? H5Tget_native_type(fileType.get(), H5T_DIR_ASCEND) : H5Tcopy(fileType.get()),
                         H5Tclose, path);
    const auto points = static_cast<std::size_t>(H5Sget_simple_extent_npoints(space.get()));
    const std::size_t bytes = points * H5Tget_size(memoryType.get());
    const haddr_t address = H5Tis_variable_str(memoryType.get()) > 0 ? HADDR_UNDEF : H5Dget_offset(dataset.get());
    H5Eclear2(H5E_DEFAULT);
    return OpenDataset{std::move(dataset), std::move(space), std::move(memoryType), bytes,
                       address == HADDR_UNDEF ? std::nullopt : std::optional<std::uint64_t>(address)};
}

// One buffer for all datasets of a file, sized once for the largest and never
// cleared: H5Dread overwrites what it reads. A buffer of 32 MiB or more has
// its whole 2 MiB pages advised for huge pages, as the build advises a
// settings block of that size: at 4 KiB a page the floor of a million zones
// spent about half its time in page faults. A smaller one comes from malloc's
// heap, warm after the first file; advice there made the heap's later pages
// huge too, and the variable-length floor at 100,000 zones slower by up to a
// half.
class ReusedBuffer {
public:
    explicit ReusedBuffer(std::size_t bytes) : capacity_(bytes + kLine), bytes_(new unsigned char[capacity_]) {
        if (capacity_ < kAdvisedBytes) {
            return;
        }
        // The whole pages inside the buffer only: the floor keeps to HDF5's C
        // API and the C library, without the CFF library's helpers.
        constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
        const auto first = reinterpret_cast<std::uintptr_t>(bytes_.get());
        const std::uintptr_t from = (first + kHugePage - 1) / kHugePage * kHugePage;
        const std::uintptr_t to = (first + capacity_) / kHugePage * kHugePage;
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    }

    // The start for data stored at fileAddress, at the same place in a cache
    // line: the kernel's copy out of the page cache runs several times slower
    // on some processors when the destination's place in its page lies 1-31
    // bytes after the source's (never so at the same place in a line), and
    // the fastest reader of the file avoids that.
    unsigned char* placedFor(std::optional<std::uint64_t> fileAddress) {
        const auto start = reinterpret_cast<std::uintptr_t>(bytes_.get());
        const std::size_t shift =
            fileAddress ? static_cast<std::size_t>((*fileAddress + kLine - start % kLine) % kLine) : 0;
        return bytes_.get() + shift;
    }

private:
    static constexpr std::size_t kLine = 64;
    static constexpr std::size_t kAdvisedBytes = std::size_t{32} << 20;
    std::size_t capacity_;
    std::unique_ptr<unsigned char[]> bytes_;
};

// Reads one dataset whole in the memory form closest to its file form:
// native integers, strings as stored. Variable-length strings are released
// again before the next read, as HDF5 allocated them.
void readDataset(const OpenDataset& open, const char* path, ReusedBuffer& buffer) {
    unsigned char* data = buffer.placedFor(open.address);
    if (H5Dread(open.dataset.get(), open.memoryType.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, data) < 0) {
        throw std::runtime_error(std::string("HDF5 could not read ") + path);
    }
    if (H5Tis_variable_str(open.memoryType.get()) > 0) {
        H5Dvlen_reclaim(open.memoryType.get(), open.space.get(), H5P_DEFAULT, data);
    }
}

}  // namespace

std::size_t readCaseFloor(const std::string& path) {
    const HdfHandle file(H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose, path);
    std::vector<std::optional<OpenDataset>> datasets;
    datasets.reserve(kDatasets.size());
    std::size_t largest = 1;
    for (const char* dataset : kDatasets) {
        datasets.push_back(openDataset(file.get(), dataset));
        if (datasets.back()) {
            largest = std::max(largest, datasets.back()->bytes);
        }
    }
    ReusedBuffer buffer(largest);
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < kDatasets.size(); ++i) {
        if (datasets[i]) {
            readDataset(*datasets[i], kDatasets[i], buffer);
            bytes += datasets[i]->bytes;
        }
    }
    return bytes;
}

}  // namespace cffbench
