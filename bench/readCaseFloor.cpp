#include "bench/readCaseFloor.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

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

// One buffer for all datasets of a file, grown when a dataset needs more and
// never cleared: H5Dread overwrites what it reads. A reader that kept every
// dataset in a buffer of its own would pay fresh page faults for each.
class ReusedBuffer {
public:
    // Room for bytes, starting where data stored at fileAddress shares its
    // place in a cache line: the kernel's copy out of the page cache runs
    // several times slower on some processors when the destination's place
    // in its page lies 1-31 bytes after the source's (never so at the same
    // place in a line), and the fastest reader of the file avoids that.
    unsigned char* atLeast(std::size_t bytes, std::optional<std::uint64_t> fileAddress) {
        constexpr std::size_t kLine = 64;
        if (bytes + kLine > capacity_) {
            bytes_.reset();
            bytes_.reset(new unsigned char[bytes + kLine]);
            capacity_ = bytes + kLine;
        }
        const auto start = reinterpret_cast<std::uintptr_t>(bytes_.get());
        const std::size_t shift =
            fileAddress ? static_cast<std::size_t>((*fileAddress + kLine - start % kLine) % kLine) : 0;
        return bytes_.get() + shift;
    }

private:
    std::unique_ptr<unsigned char[]> bytes_;
    std::size_t capacity_ = 0;
};

// Reads one dataset whole in the memory form closest to its file form:
// native integers, strings as stored. Variable-length strings are released
// again before the next read, as HDF5 allocated them.
std::size_t readDataset(hid_t file, const char* path, ReusedBuffer& buffer) {
    if (H5Lexists(file, path, H5P_DEFAULT) <= 0) {
        return 0;
    }
    const HdfHandle dataset(H5Dopen2(file, path, H5P_DEFAULT), H5Dclose, path);
    const HdfHandle fileType(H5Dget_type(dataset.get()), H5Tclose, path);
    const HdfHandle space(H5Dget_space(dataset.get()), H5Sclose, path);
    const bool isInteger = H5Tget_class(fileType.get()) == H5T_INTEGER;
    const HdfHandle memoryType(isInteger ? H5Tget_native_type(fileType.get(), H5T_DIR_ASCEND) : H5Tcopy(fileType.get()),
                               H5Tclose, path);
    const auto points = static_cast<std::size_t>(H5Sget_simple_extent_npoints(space.get()));
    const std::size_t bytes = points * H5Tget_size(memoryType.get());
    // Variable-length strings are converted, not copied, so their place does not matter.
    const haddr_t address = H5Tis_variable_str(memoryType.get()) > 0 ? HADDR_UNDEF : H5Dget_offset(dataset.get());
    H5Eclear2(H5E_DEFAULT);
    unsigned char* data = buffer.atLeast(bytes == 0 ? 1 : bytes,
                                         address == HADDR_UNDEF ? std::nullopt : std::optional<std::uint64_t>(address));
    if (H5Dread(dataset.get(), memoryType.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, data) < 0) {
        throw std::runtime_error(std::string("HDF5 could not read ") + path);
    }
    if (H5Tis_variable_str(memoryType.get()) > 0) {
        H5Dvlen_reclaim(memoryType.get(), space.get(), H5P_DEFAULT, data);
    }
    return bytes;
}

}  // namespace

std::size_t readCaseFloor(const std::string& path) {
    const HdfHandle file(H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose, path);
    ReusedBuffer buffer;
    std::size_t bytes = 0;
    for (const char* dataset : kDatasets) {
        bytes += readDataset(file.get(), dataset, buffer);
    }
    return bytes;
}

}  // namespace cffbench
