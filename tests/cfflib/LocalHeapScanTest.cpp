#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "cfflib/casefile/forEachHeapSignature.h"
#include "cfflib/casefile/localHeapCheck.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"

namespace {

using zelvor::kLocalHeapScanBlockBytes;

// Bytes copied to the end of a readable page followed by one that is not:
// a search that reads past the end of what it was given faults.
class GuardedBytes {
public:
    GuardedBytes() : page_(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE))) {
        void* const pages = ::mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED || ::mprotect(static_cast<char*>(pages) + page_, page_, PROT_NONE) != 0) {
            throw std::runtime_error("cannot map a guarded page");
        }
        pages_ = static_cast<unsigned char*>(pages);
    }
    ~GuardedBytes() { ::munmap(pages_, 2 * page_); }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    const unsigned char* endingAtTheGuard(const std::string& bytes) {
        unsigned char* const start = pages_ + page_ - bytes.size();
        bytes.copy(reinterpret_cast<char*>(start), bytes.size());
        return start;
    }
    std::size_t capacity() const { return page_; }

private:
    std::size_t page_;
    unsigned char* pages_ = nullptr;
};

std::vector<std::size_t> signaturesIn(const unsigned char* bytes, std::size_t length) {
    std::vector<std::size_t> found;
    zelvor::forEachHeapSignature(bytes, length, [&](std::size_t at) {
        found.push_back(at);
        return false;
    });
    return found;
}

std::vector<std::size_t> plainSearch(const std::string& text) {
    std::vector<std::size_t> found;
    for (std::size_t at = text.find("HEAP"); at != std::string::npos; at = text.find("HEAP", at + 1)) {
        found.push_back(at);
    }
    return found;
}

TEST(HeapSignatureSearch, AgreesWithAPlainSearchOnTextsDenseInTheSignaturesBytes) {
    // Texts drawn from the signature's own letters put partial matches,
    // overlapping ones and hits at every place of the sixteen-byte groups,
    // in the windows after a near "H" and in the tail after the last group;
    // a sparse stretch before them sends the search through memchr first.
    GuardedBytes guarded;
    std::mt19937 random(11);
    const std::string letters = "HEAPx";
    for (const std::size_t sparse : {std::size_t{0}, std::size_t{70}, std::size_t{300}}) {
        for (std::size_t length = sparse; length < sparse + 400 && length <= guarded.capacity(); ++length) {
            std::string text(sparse, '\0');
            while (text.size() < length) {
                text += letters[random() % (random() % 4 == 0 ? letters.size() : 4)];
            }
            SCOPED_TRACE("length " + std::to_string(length) + ", sparse start " + std::to_string(sparse));
            EXPECT_EQ(signaturesIn(guarded.endingAtTheGuard(text), text.size()), plainSearch(text));
        }
    }
}

TEST(HeapSignatureSearch, FindsTheSignatureAtEveryPlaceAmongManyOfItsFirstByte) {
    // A stretch of "H" keeps the search in its windows: a signature anywhere
    // in it, up to the very end of the text, is found, and nothing else is.
    GuardedBytes guarded;
    for (std::size_t at = 0; at + 4 <= 600; ++at) {
        std::string text(600, 'H');
        text.replace(at, 4, "HEAP");
        SCOPED_TRACE("signature at " + std::to_string(at));
        EXPECT_EQ(signaturesIn(guarded.endingAtTheGuard(text), text.size()), std::vector<std::size_t>{at});
    }
}

TEST(HeapSignatureSearch, StopsAtTheFirstVisitThatSaysSo) {
    const std::string text = "xxHEAPHEAPyyyHEAP" + std::string(200, 'H') + "HEAP";
    std::vector<std::size_t> visited;
    const bool stopped = zelvor::forEachHeapSignature(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                                      [&](std::size_t at) {
                                                          visited.push_back(at);
                                                          return visited.size() == 3;
                                                      });
    EXPECT_TRUE(stopped);
    EXPECT_EQ(visited, (std::vector<std::size_t>{2, 6, 13}));
    EXPECT_FALSE(zelvor::forEachHeapSignature(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                              [](std::size_t) { return false; }));
}

// A file that starts with HDF5's signature and holds one local heap header
// at headerAt; the rest of it is filler repeated. The heap's data segment of
// 64 bytes lies at byte 64, and its free list's one block either points back
// at itself or ends the list. A header cut by the end of the file keeps the
// part that fits.
class HeapScanFile {
public:
    static constexpr std::size_t kSegmentAt = 64;
    static constexpr std::size_t kFillerFrom = kSegmentAt + 64;

    HeapScanFile(std::size_t fileBytes, const std::string& filler) : bytes_(fileBytes, '\0') {
        for (std::size_t at = kFillerFrom; at < fileBytes; at += filler.size()) {
            bytes_.replace(at, filler.size(), filler, 0, std::min(filler.size(), fileBytes - at));
        }
        bytes_.replace(0, 8, std::string("\x89HDF\r\n\x1a\n", 8));
    }

    void putHeap(std::size_t headerAt, bool loops) {
        std::string header("HEAP\0\0\0\0", 8);
        header += littleEndian(64);          // data segment size
        header += littleEndian(0);           // free list head: offset 0 in the segment
        header += littleEndian(kSegmentAt);  // data segment address
        bytes_.replace(headerAt, header.size(), header, 0, std::min(header.size(), bytes_.size() - headerAt));
        // The free block: the next block (itself, or 1 for none), its size.
        bytes_.replace(kSegmentAt, 16, littleEndian(loops ? 0 : 1) + littleEndian(64));
    }

    std::optional<zelvor::LocalHeapFault> scan(const cfftest::TempDir& directory) const {
        const std::string path = directory.file("heap.h5");
        cfftest::writeFileBytes(path, bytes_);
        const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0) {
            throw std::runtime_error("cannot open " + path);
        }
        std::optional<zelvor::LocalHeapFault> fault = zelvor::localHeapFault(descriptor, bytes_.size());
        ::close(descriptor);
        return fault;
    }

private:
    static std::string littleEndian(std::uint64_t value) {
        std::string bytes(8, '\0');
        for (char& byte : bytes) {
            byte = static_cast<char>(value & 0xff);
            value >>= 8;
        }
        return bytes;
    }

    std::string bytes_;
};

void expectLoopAt(const std::optional<zelvor::LocalHeapFault>& fault, std::size_t headerAt) {
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->where, "local heap at byte " + std::to_string(headerAt));
    EXPECT_EQ(fault->problem, "its free list runs in a circle (HDF5 would follow it without end)");
}

// Fillers around the header: zeros; the signature's first byte, which keeps
// the search in its windows; signatures that are no heap's (a reserved byte
// set), each checked and passed over.
const std::vector<std::string>& fillers() {
    static const std::vector<std::string> all{std::string(1, '\0'), "H", std::string("HEAP\0\1\0\0", 8)};
    return all;
}

TEST(LocalHeapScan, FindsALoopingHeaderAcrossEveryBlockEdge) {
    // Headers that start in the last 40 bytes of a block, so that their
    // signature or their fields run into the next block, up to ones that
    // start just after the edge.
    const cfftest::TempDir directory;
    for (const std::string& filler : fillers()) {
        for (const std::size_t edge : {kLocalHeapScanBlockBytes, 2 * kLocalHeapScanBlockBytes}) {
            for (std::size_t headerAt = edge - 40; headerAt <= edge + 8; ++headerAt) {
                SCOPED_TRACE("header at " + std::to_string(headerAt) + ", filler of " + std::to_string(filler.size()) +
                             " bytes from " + std::to_string(filler[0]));
                HeapScanFile file(2 * kLocalHeapScanBlockBytes + 100, filler);
                file.putHeap(headerAt, true);
                expectLoopAt(file.scan(directory), headerAt);
                file.putHeap(headerAt, false);
                EXPECT_FALSE(file.scan(directory).has_value());
            }
        }
    }
}

TEST(LocalHeapScan, ChecksAHeaderThatEndsWithTheFileAndPassesOneTheEndCuts) {
    // File sizes on both sides of where the last block's read stops being a
    // whole block. A header whose last byte is the file's last byte is
    // checked; one the end of the file cuts, down to a lone signature, is no
    // header HDF5 could read.
    const cfftest::TempDir directory;
    for (const std::string& filler : fillers()) {
        for (const std::size_t fileBytes :
             {std::size_t{200}, kLocalHeapScanBlockBytes - 1, kLocalHeapScanBlockBytes, kLocalHeapScanBlockBytes + 31,
              kLocalHeapScanBlockBytes + 32, kLocalHeapScanBlockBytes + 33, 2 * kLocalHeapScanBlockBytes + 5}) {
            SCOPED_TRACE("file of " + std::to_string(fileBytes) + " bytes, filler from " + std::to_string(filler[0]));
            HeapScanFile whole(fileBytes, filler);
            whole.putHeap(fileBytes - 32, true);
            expectLoopAt(whole.scan(directory), fileBytes - 32);
            for (const std::size_t cut :
                 {std::size_t{1}, std::size_t{2}, std::size_t{20}, std::size_t{28}, std::size_t{29}}) {
                SCOPED_TRACE("header cut " + std::to_string(cut) + " bytes short");
                HeapScanFile cutShort(fileBytes, filler);
                cutShort.putHeap(fileBytes - 32 + cut, true);
                EXPECT_FALSE(cutShort.scan(directory).has_value());
            }
        }
    }
}

}  // namespace
