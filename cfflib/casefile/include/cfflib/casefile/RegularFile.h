#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zelvor {

// What identifies one state of a file: which file it is and what was last
// written to it.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const FileStamp& other) const noexcept;
    bool operator!=(const FileStamp& other) const noexcept { return !(*this == other); }
};

// A case file held open by this library, before and beside HDF5's own open:
// it proves the path names a regular file (HDF5 would block for ever on a FIFO
// without a writer, and read devices without end), and it lets the reader see
// whether the file changed while it was being read.
class RegularFile {
public:
    // Opens path read-only without blocking. Nothing when it cannot be opened
    // or is not a regular file; reason then says why ("No such file or
    // directory", "not a regular file (a FIFO)").
    static std::optional<RegularFile> open(const std::string& path, std::string& reason);

    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    // The descriptor, through which HDF5 reads the file too.
    int descriptor() const noexcept { return descriptor_; }

    // The file as it was when opened.
    const FileStamp& atOpen() const noexcept { return atOpen_; }
    // What the file held on disk when opened (bytesOnDisk.h): its size, or
    // less for a sparse file.
    std::uint64_t bytesOnDisk() const noexcept { return bytesOnDisk_; }

    // What changed in the file since the open (truncated, appended,
    // rewritten), for a message; nothing when it is as it was.
    std::optional<std::string> contentChange() const;
    // Whether path still names this file; checked once HDF5 has opened it,
    // so that a file put in its place meanwhile is not read as the one named.
    std::optional<std::string> nameChange(const std::string& path) const;

private:
    RegularFile(int descriptor, const FileStamp& stamp, std::uint64_t bytesOnDisk) noexcept
        : descriptor_(descriptor), atOpen_(stamp), bytesOnDisk_(bytesOnDisk) {}

    int descriptor_ = -1;
    FileStamp atOpen_;
    std::uint64_t bytesOnDisk_ = 0;
};

}  // namespace zelvor
