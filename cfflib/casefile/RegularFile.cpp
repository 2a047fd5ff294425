/*
 * Holds a read-only descriptor on a regular file together with a stamp of its identity, size and
 * modification time taken at open. Later checks compare fresh stamps with that one: contentChange
 * asks the descriptor whether the data was altered, and nameChange asks the path whether it still
 * leads to the same file. The object is the descriptor's sole owner and closes it on destruction.
 */
#include "cfflib/casefile/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "cfflib/casefile/bytesOnDisk.h"

namespace zelvor {
namespace {

FileStamp stampOf(const struct stat& status) {
    FileStamp stamp;
    stamp.device = static_cast<std::uint64_t>(status.st_dev);
    stamp.inode = static_cast<std::uint64_t>(status.st_ino);
    stamp.size = static_cast<std::uint64_t>(status.st_size);
    stamp.modifiedSeconds = status.st_mtim.tv_sec;
    stamp.modifiedNanoseconds = status.st_mtim.tv_nsec;
    return stamp;
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    return "not a file of data";
}

// Called only for stamps that differ. The size is compared first as the more telling change; any
// other difference is reported as a write.
std::string describeChange(const FileStamp& before, const FileStamp& after) {
    if (after.size != before.size) {
        return "its size went from " + std::to_string(before.size) + " to " + std::to_string(after.size) + " bytes";
    }
    return "it was written to";
}

}  // namespace

bool FileStamp::operator==(const FileStamp& other) const noexcept {
    return device == other.device && inode == other.inode && size == other.size &&
           modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds;
}

std::optional<RegularFile> RegularFile::open(const std::string& path, std::string& reason) {
    // O_NONBLOCK: opening a FIFO without a writer, or a device that waits for
    // a carrier, returns at once instead of blocking the caller.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    struct stat status {};
    // Examines the descriptor and not the path, so the type and stamp belong to the file actually
    // opened, even if the name is replaced meanwhile.
    if (::fstat(descriptor, &status) != 0) {
        // errno is read before close, which may overwrite it.
        reason = std::strerror(errno);
        ::close(descriptor);
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        reason = std::string("not a regular file (") + kindOf(status.st_mode) + ")";
        ::close(descriptor);
        return std::nullopt;
    }
    // Ownership of the descriptor passes to the object here; the failing paths above close it
    // themselves.
    return RegularFile(
        descriptor, stampOf(status),
        zelvor::bytesOnDisk(static_cast<std::uint64_t>(status.st_size), static_cast<std::uint64_t>(status.st_blocks)));
}

// The source is left with -1, which its destructor skips, so the descriptor is not closed twice.
RegularFile::RegularFile(RegularFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), atOpen_(other.atOpen_), bytesOnDisk_(other.bytesOnDisk_) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far is closed before it is overwritten, or it would leak; the
        // self-assignment test keeps this from closing the one about to be kept.
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        atOpen_ = other.atOpen_;
        bytesOnDisk_ = other.bytesOnDisk_;
    }
    return *this;
}

RegularFile::~RegularFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

// Renaming or replacing the path goes unnoticed here, since only the open file is examined. A
// failed fstat counts as a change.
std::optional<std::string> RegularFile::contentChange() const {
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0) {
        return std::string("it can no longer be examined (") + std::strerror(errno) + ")";
    }
    const FileStamp now = stampOf(status);
    if (now != atOpen_) {
        return describeChange(atOpen_, now);
    }
    return std::nullopt;
}

std::optional<std::string> RegularFile::nameChange(const std::string& path) const {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return std::string("its name no longer leads to it (") + std::strerror(errno) + ")";
    }
    const FileStamp named = stampOf(status);
    // Device and inode identify the file, and the inode number cannot be reused while the
    // descriptor keeps the file alive. Size and times are left to contentChange. Because stat
    // follows symbolic links, a link to the same file passes.
    if (named.device != atOpen_.device || named.inode != atOpen_.inode) {
        return "another file took its name";
    }
    return std::nullopt;
}

}  // namespace zelvor
