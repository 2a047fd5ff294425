#pragma once

#include <sys/types.h>

#include <span>
#include <string>

namespace zelvor {

// A file that appears under its name only once it is written whole. The
// bytes go to a temporary file beside it (".NAME.XXXXXXXX.tmp" in the same
// folder), which is flushed to the disk and then renamed over the name in
// one step; any failure, and a file abandoned before commit, removes the
// temporary. So a reader of the name sees the earlier file or the new one,
// whole, never a part, also after a full disk or a crash.
//
// The name is replaced as a directory entry: a symbolic link there is
// replaced by the file, its target left alone; other hard links to an earlier
// file keep the earlier contents. A regular file that is replaced passes its
// permission bits on (owner and group become the writer's); a new file gets
// 0666 under the process's umask, as any new file. A directory, FIFO, socket
// or device of that name is refused. Writing needs write permission on the
// folder, not on an earlier file.
//
// Every failure throws CffWriteError naming path, with the system's error
// number.
class PendingFile {
public:
    // Creates the temporary file; a folder that is missing or not writable,
    // or a name that cannot be replaced, fails here, before any work.
    explicit PendingFile(std::string path);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Writes bytes, flushes them to the disk, closes and renames. Call it at
    // most once; after a failure the temporary is gone.
    void commit(std::span<const char> bytes);

    const std::string& temporaryPath() const noexcept { return temporary_; }

private:
    [[noreturn]] void fail(const std::string& what, int errorNumber);

    std::string path_;
    std::string temporary_;
    int descriptor_ = -1;
    bool keepMode_ = false;  // replacing a regular file: its mode, below, stays
    mode_t mode_ = 0;
};

}  // namespace zelvor
