// Memory the library fills but does not map itself (a caller's string) is
// advised for huge pages only where whole 2 MiB pages lie inside it: advice
// that reached past the block would change how the kernel backs the host's
// neighbouring memory. Checked on the kernel's own record of the advice, the
// "hg" flag of each mapping in /proc/self/smaps.

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "cfflib/hdf/HdfErrorScope.h"
#include "cfflib/hdf/HdfReader.h"
#include "cfflib/hdf/hdfDatasetReads.h"
#include "cfflib/hdf/largeBlocks.h"
#include "cfflib/writer/RawCaseWriter.h"
#include "tests/support/TempDir.h"

namespace {

constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;

struct Mapping {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    bool advised = false;
};

// The mapping of this process that holds address, as the kernel reports it.
std::optional<Mapping> mappingAt(std::uintptr_t address) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    std::optional<Mapping> found;
    while (std::getline(smaps, line)) {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> start >> dash >> end && dash == '-' && line.find(':') > line.find(' ')) {
            if (found) {
                return found;
            }
            if (start <= address && address < end) {
                found = Mapping{start, end, false};
            }
        } else if (found && line.rfind("VmFlags:", 0) == 0) {
            found->advised = (line + " ").find(" hg ") != std::string::npos;
        }
    }
    return found;
}

bool advised(std::uintptr_t address) {
    const std::optional<Mapping> mapping = mappingAt(address);
    return mapping && mapping->advised;
}

bool kernelHasHugePages() { return std::filesystem::exists("/sys/kernel/mm/transparent_hugepage"); }

// A private mapping of 16 MiB starting on a 2 MiB boundary, so that each case
// chooses exactly where its block starts and ends relative to the pages.
class AlignedArea {
public:
    AlignedArea() {
        mapped_ = ::mmap(nullptr, kMapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped_ != MAP_FAILED) {
            base_ = (reinterpret_cast<std::uintptr_t>(mapped_) + kHuge - 1) / kHuge * kHuge;
        }
    }
    ~AlignedArea() {
        if (mapped_ != MAP_FAILED) {
            ::munmap(mapped_, kMapped);
        }
    }
    AlignedArea(const AlignedArea&) = delete;
    AlignedArea& operator=(const AlignedArea&) = delete;

    bool valid() const { return mapped_ != MAP_FAILED; }
    std::uintptr_t base() const { return base_; }

private:
    static constexpr std::size_t kMapped = std::size_t{18} << 20;
    void* mapped_ = MAP_FAILED;
    std::uintptr_t base_ = 0;
};

TEST(HugePageAdvice, CoversTheWholePagesInsideTheBlockAndNothingElse) {
    if (!kernelHasHugePages()) {
        GTEST_SKIP() << "the kernel has no transparent huge pages";
    }
    struct Case {
        const char* what;
        std::uintptr_t offset;
        std::uintptr_t bytes;
        std::uintptr_t firstAdvised;  // offsets from the area's base
        std::uintptr_t endAdvised;
    };
    const Case cases[] = {
        {"exactly two pages", kHuge, 2 * kHuge, kHuge, 3 * kHuge},
        {"16 bytes into a page, four pages long", kHuge + 16, 4 * kHuge, 2 * kHuge, 5 * kHuge},
        {"ends one byte short of a page", kHuge, 3 * kHuge - 1, kHuge, 3 * kHuge},
        {"one byte before a page to one after the next", kHuge - 1, kHuge + 2, kHuge, 2 * kHuge},
        {"no whole page inside", kHuge + 1, kHuge, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AlignedArea area;
        ASSERT_TRUE(area.valid());
        const std::uintptr_t block = area.base() + c.offset;
        zelvor::hdf::adviseHugePagesWithin(reinterpret_cast<void*>(block), c.bytes);

        for (std::uintptr_t page = area.base(); page < area.base() + 7 * kHuge; page += kHuge) {
            const std::uintptr_t offset = page - area.base();
            const bool inside = offset >= c.firstAdvised && offset < c.endAdvised;
            EXPECT_EQ(advised(page), inside) << "page at offset " << offset / kHuge << " x 2 MiB";
        }
        if (c.endAdvised > c.firstAdvised) {
            const std::optional<Mapping> mapping = mappingAt(area.base() + c.firstAdvised);
            ASSERT_TRUE(mapping.has_value());
            EXPECT_EQ(mapping->start, area.base() + c.firstAdvised);
            EXPECT_EQ(mapping->end, area.base() + c.endAdvised);
        }
    }
}

// A settings block large enough to be advised reads back byte for byte into
// a fresh string and into one that held a longer text, and the pages inside
// the string's buffer carry the advice.
TEST(HugePageAdvice, LargeByteBlocksReadIntoAdvisedStrings) {
    if (!kernelHasHugePages()) {
        GTEST_SKIP() << "the kernel has no transparent huge pages";
    }
    const cfftest::TempDir dir;
    const std::string file = dir.file("large-block.h5");
    std::string block(zelvor::hdf::kAdvisedForeignBytes + 12345, '\0');
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<char>((i * 131 + i / 4099) & 0xff);
    }
    {
        zelvor::RawCaseWriter writer(file);
        writer.writeBytes("/block", block);
        writer.close();
    }
    const zelvor::hdf::HdfErrorScope quiet;
    const std::unique_ptr<zelvor::hdf::HdfReader> reader = zelvor::hdf::HdfReader::open(file);
    ASSERT_NE(reader, nullptr);
    zelvor::hdf::HdfObjectLookup found = reader->lookup("/block");
    ASSERT_EQ(found.found, zelvor::hdf::HdfObjectLookup::Found::Dataset);
    const zelvor::hdf::HdfId dataset = std::move(found.object);

    std::string fresh;
    zelvor::hdf::readBytes(dataset, block.size(), fresh);
    EXPECT_EQ(fresh, block);
    const auto start = reinterpret_cast<std::uintptr_t>(fresh.data());
    const std::uintptr_t firstPage = (start + kHuge - 1) / kHuge * kHuge;
    EXPECT_TRUE(advised(firstPage));
    EXPECT_TRUE(advised(firstPage + 8 * kHuge));

    std::string used(block.size() + 3 * kHuge, 'x');
    zelvor::hdf::readBytes(dataset, block.size(), used);
    EXPECT_EQ(used, block);
}

}  // namespace
