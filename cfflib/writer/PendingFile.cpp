#include "cfflib/writer/PendingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>

#include "cfflib/writer/CffWriteError.h"

namespace zelvor {
namespace {

// Room left in a file name (255 bytes on Linux file systems) for the
// temporary's dot, suffix and ending.
constexpr std::size_t kNameBytesKept = 200;
constexpr int kNameAttempts = 100;

// ".NAME.XXXXXXXX.tmp" beside path: hidden, and ending in ".tmp" so that a
// leftover of a killed writer is no "*.h5".
std::string temporaryName(const std::filesystem::path& path, std::random_device& random) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
    const std::string name = path.filename().string().substr(0, kNameBytesKept);
    return (path.parent_path() / ("." + name + suffix)).string();
}

// What a kind of entry other than a regular file or a link is called in a
// refusal.
const char* entryKind(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "a device";
}

}  // namespace

PendingFile::PendingFile(std::string path) : path_(std::move(path)) {
    struct stat existing {};
    if (::lstat(path_.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) fail("cannot create the file", EISDIR);
        if (!S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) {
            throw CffWriteError(
                path_, std::string("cannot replace it: it is ") + entryKind(existing.st_mode) + ", not a regular file");
        }
        keepMode_ = S_ISREG(existing.st_mode);
        mode_ = existing.st_mode & 0777;
    }
    // Never more open than the file it replaces, also while it is written.
    const mode_t createMode = keepMode_ ? mode_ : 0666;
    std::random_device random;
    for (int attempt = 0; attempt < kNameAttempts && descriptor_ < 0; ++attempt) {
        temporary_ = temporaryName(path_, random);
        descriptor_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
        if (descriptor_ < 0 && errno != EEXIST) break;
    }
    if (descriptor_ < 0) {
        const int error = errno;
        temporary_.clear();
        fail("cannot create the file", error);
    }
}

PendingFile::~PendingFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void PendingFile::commit(std::span<const char> bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t written = ::write(descriptor_, bytes.data() + at, bytes.size() - at);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) fail("cannot write the file", errno);
        // No progress and no reason: taken as the device's failure, not retried for ever.
        if (written == 0) fail("cannot write the file", EIO);
        at += static_cast<std::size_t>(written);
    }
    if (keepMode_ && ::fchmod(descriptor_, mode_) != 0) fail("cannot set the mode of the file", errno);
    if (::fsync(descriptor_) != 0) fail("cannot write the file", errno);
    // Some file systems (NFS) report a failed write only here.
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (::close(descriptor) != 0) fail("cannot write the file", errno);
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) fail("cannot put the file in place", errno);
    temporary_.clear();
}

void PendingFile::fail(const std::string& what, int errorNumber) {
    if (descriptor_ >= 0) ::close(std::exchange(descriptor_, -1));
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
    throw CffWriteError(path_, what + ": " + std::strerror(errorNumber), errorNumber);
}

}  // namespace zelvor
