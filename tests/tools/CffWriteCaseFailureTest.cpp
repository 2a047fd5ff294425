// cff-write-case when the disk will not take the file: a full file system, a
// file size limit, a folder it may not write. Each run is in a forked child,
// which limits itself and then closes HDF5 as a process does at exit.

#include <gtest/gtest.h>
#include <hdf5.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/FileBytes.h"
#include "tests/support/ForkedRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnprivilegedRun.h"
#include "tools/cff-write-case/run.h"

namespace {

namespace fs = std::filesystem;

// A description whose "Location Model" block is bytes long.
std::string descriptionWithBlock(std::size_t bytes) {
    return R"({"cell_zones": [{"id": 1, "name": "fluid"}], "settings": {"Location Model": ")" +
           std::string(bytes, 'x') + "\"}}";
}

// The names in a folder and each file's bytes, to show what a failed write
// left there.
std::vector<std::string> contents(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename();
        found.push_back(entry.is_regular_file() ? name + ": " + cfftest::readFileText(entry.path()) : name);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// What one run of the tool in a child gave, and what HDF5 said as the child
// closed it.
struct ChildWrite {
    int status = -1;
    std::string err;
    long openIds = -1;  // HDF5 identifiers still open after the run
    int closed = -1;    // what H5close returned
};

std::string encode(const ChildWrite& w) {
    return std::to_string(w.status) + "\n" + std::to_string(w.openIds) + "\n" + std::to_string(w.closed) + "\n" + w.err;
}

ChildWrite decode(const std::string& text) {
    ChildWrite w;
    std::istringstream in(text);
    in >> w.status >> w.openIds >> w.closed;
    in.ignore(1);
    w.err.assign(std::istreambuf_iterator<char>(in), {});
    return w;
}

// Runs the tool with args under a file size limit (none when absent; a
// write beyond it fails with EFBIG, SIGXFSZ being ignored), then closes HDF5.
ChildWrite writeUnderLimit(const std::vector<std::string>& args, std::optional<rlim_t> limit) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    if (limit) {
        const rlimit lower{*limit, saved.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &lower);
    }
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    ChildWrite w;
    w.status = cffwrite::runWithInput(args, in, out, err);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    w.err = err.str();
    w.openIds = static_cast<long>(H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_ALL));
    w.closed = H5close();
    return w;
}

class CffWriteCaseFailure : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& text) {
        cfftest::writeFileBytes(dir_.file(name), text);
        return dir_.file(name);
    }
    cfftest::TempDir dir_;
};

// Every failed write ends in one line and status 1, leaves the folder as it
// was (no case file, no temporary; a file being replaced keeps its bytes), and
// leaves HDF5 able to close quietly. The limits stop the write at its first
// byte (where HDF5 once failed inside H5Fcreate), inside the block (H5Dwrite)
// and at the last byte of a case that is all metadata (the flush of H5Fclose).
TEST_F(CffWriteCaseFailure, AFailedWriteLeavesNoFileAndHdf5AsItFoundIt) {
    const std::string big = write("big.json", descriptionWithBlock(300000));
    const std::string small = write("small.json", descriptionWithBlock(100));
    fs::create_directory(dir_.file("out"));
    const std::string target = dir_.file("out/case.h5");
    const auto sizeWritten = [&](const std::string& json) {
        const ChildWrite whole = decode(cfftest::runForked([&] {
                                            return encode(writeUnderLimit({json, target}, {}));
                                        }).result);
        EXPECT_EQ(whole.status, 0) << whole.err;
        const auto size = static_cast<rlim_t>(fs::file_size(target));
        fs::remove(target);
        return size;
    };
    const rlim_t smallSize = sizeWritten(small);
    std::ofstream(dir_.file("plain")) << "a file, not a folder";

    const std::string tooLarge = "cannot write the file: File too large";
    const struct {
        const char* name;
        const std::string& description;
        std::optional<rlim_t> limit;
        bool replacing;  // an earlier file is there, replaced with --force
        std::string target;
        std::string problem;
    } cases[] = {
        {"limit 0, new file", big, 0, false, target, tooLarge},
        {"limit 0, replacing", big, 0, true, target, tooLarge},
        {"limit 4 KiB, new file", big, 4096, false, target, tooLarge},
        {"limit 4 KiB, replacing", big, 4096, true, target, tooLarge},
        {"small case one byte short, new file", small, smallSize - 1, false, target, tooLarge},
        {"small case one byte short, replacing", small, smallSize - 1, true, target, tooLarge},
        {"path through a file", big, {}, false, dir_.file("plain/case.h5"), "cannot create the file: Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.replacing) write("out/case.h5", "the earlier file");
        const auto before = contents(dir_.file("out"));
        const cfftest::ForkedRun run = cfftest::runForked([&] {
            return encode(writeUnderLimit({"--force", c.description, c.target}, c.limit));
        });
        EXPECT_TRUE(run.returned) << run.ending;
        const ChildWrite w = decode(run.result);
        EXPECT_EQ(w.status, 1);
        EXPECT_EQ(w.err, "cff-write-case: " + c.target + ": " + c.problem + "\n");
        EXPECT_EQ(contents(dir_.file("out")), before);
        EXPECT_EQ(w.openIds, 0);
        EXPECT_GE(w.closed, 0);
        EXPECT_EQ(run.stderrText, "");
        fs::remove(target);
    }
}

// A folder the user may not write: refused before HDF5 is asked for anything,
// and HDF5 closes quietly afterwards.
TEST_F(CffWriteCaseFailure, AFolderThatIsNotWritableIsOneLine) {
    const std::string json = write("case.json", R"({"cell_zones": [{"id": 1}]})");
    fs::create_directory(dir_.file("locked"));
    fs::permissions(dir_.file("locked"), fs::perms::owner_read | fs::perms::owner_exec);
    const std::string target = dir_.file("locked/case.h5");
    const cfftest::UnprivilegedRun outer = cfftest::runUnprivileged([&] {
        const cfftest::ForkedRun run = cfftest::runForked([&] { return encode(writeUnderLimit({json, target}, {})); });
        return run.returned ? run.stderrText + "\n--\n" + run.result : "child: " + run.ending;
    });
    fs::permissions(dir_.file("locked"), fs::perms::owner_all);
    if (!outer.dropped) GTEST_SKIP() << "cannot run without root's rights: " << outer.why;
    const auto split = outer.result.find("\n--\n");
    ASSERT_NE(split, std::string::npos) << outer.result;
    EXPECT_EQ(outer.result.substr(0, split), "");  // the child's stderr
    const ChildWrite w = decode(outer.result.substr(split + 4));
    EXPECT_EQ(w.status, 1);
    EXPECT_EQ(w.err, "cff-write-case: " + target + ": cannot create the file: Permission denied\n");
    EXPECT_EQ(w.openIds, 0);
    EXPECT_GE(w.closed, 0);
    EXPECT_TRUE(fs::is_empty(dir_.file("locked")));
}

// A file system that is full for real: a tmpfs of 64 KiB, mounted in a mount
// namespace of the child's own, so that it goes away with the child. Needs
// root; skipped where the system does not allow it.
TEST_F(CffWriteCaseFailure, AFullFileSystemKeepsWhatWasThere) {
    const std::string small = write("small.json", R"({"cell_zones": [{"id": 1}]})");
    const std::string big = write("big.json", descriptionWithBlock(300000));
    fs::create_directory(dir_.file("disk"));
    const std::string disk = dir_.file("disk");
    const cfftest::ForkedRun run = cfftest::runForked([&]() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0) return std::string("skip: unshare: ") + std::strerror(errno);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
            return std::string("skip: mount: ") + std::strerror(errno);
        }
        std::string log;
        const auto step = [&](const char* name, const std::vector<std::string>& args) {
            const ChildWrite w = writeUnderLimit(args, {});
            log += std::string(name) + ": " + std::to_string(w.status) + " " + w.err + "  ids " +
                   std::to_string(w.openIds) + ", H5close " + (w.closed >= 0 ? "ok" : "failed") + "\n";
            for (const auto& entry : contents(disk)) log += "  " + entry.substr(0, entry.find(':')) + "\n";
        };
        step("small", {small, disk + "/small.h5"});
        const std::string before = cfftest::readFileText(disk + "/small.h5");
        step("big", {big, disk + "/case.h5"});
        step("big again", {big, disk + "/case.h5"});
        step("big over small", {"--force", big, disk + "/small.h5"});
        log += cfftest::readFileText(disk + "/small.h5") == before ? "small.h5 unchanged\n" : "small.h5 changed\n";
        return log;
    });
    ASSERT_TRUE(run.returned) << run.ending << "\n" << run.stderrText;
    if (run.result.starts_with("skip: ")) GTEST_SKIP() << run.result;
    const std::string full = ": cannot write the file: No space left on device\n  ids 0, H5close ok\n  small.h5\n";
    EXPECT_EQ(run.result,
              "small: 0   ids 0, H5close ok\n  small.h5\n"
              "big: 1 cff-write-case: " +
                  disk + "/case.h5" + full + "big again: 1 cff-write-case: " + disk + "/case.h5" + full +
                  "big over small: 1 cff-write-case: " + disk + "/small.h5" + full + "small.h5 unchanged\n");
    EXPECT_EQ(run.stderrText, "");
}

// A new file gets 0666 under the umask, as any new file; a regular file that
// is replaced keeps its permission bits, whatever the umask; a link that is
// replaced is a new file, and its target keeps its own.
TEST_F(CffWriteCaseFailure, ModesOfNewAndReplacedFiles) {
    const std::string json = write("case.json", R"({"cell_zones": [{"id": 1}]})");
    const std::string target = dir_.file("case.h5");
    const std::string other = dir_.file("other.h5");
    enum class Earlier { None, File, Link };
    const struct {
        const char* name;
        mode_t umask;
        Earlier earlier;
        mode_t earlierMode;  // of the earlier file, or of the link's target
        mode_t expected;
    } cases[] = {
        {"new, umask 022", 022, Earlier::None, 0, 0644},
        {"new, umask 077", 077, Earlier::None, 0, 0600},
        {"replacing 0640, umask 022", 022, Earlier::File, 0640, 0640},
        {"replacing 0604, umask 077", 077, Earlier::File, 0604, 0604},
        {"replacing 0755, umask 022", 022, Earlier::File, 0755, 0755},
        {"replacing a link to 0600, umask 022", 022, Earlier::Link, 0600, 0644},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(target);
        fs::remove(other);
        if (c.earlier == Earlier::File) {
            write("case.h5", "earlier");
            ASSERT_EQ(::chmod(target.c_str(), c.earlierMode), 0);
        } else if (c.earlier == Earlier::Link) {
            write("other.h5", "earlier");
            ASSERT_EQ(::chmod(other.c_str(), c.earlierMode), 0);
            fs::create_symlink(other, target);
        }
        const cfftest::ForkedRun run = cfftest::runForked([&] {
            ::umask(c.umask);
            return encode(writeUnderLimit({"--force", json, target}, {}));
        });
        ASSERT_TRUE(run.returned) << run.ending;
        EXPECT_EQ(decode(run.result).status, 0) << run.result;
        struct stat written {};
        ASSERT_EQ(::lstat(target.c_str(), &written), 0);
        EXPECT_TRUE(S_ISREG(written.st_mode));
        EXPECT_EQ(written.st_mode & 07777, c.expected);
        struct stat untouched {};
        if (c.earlier == Earlier::Link) {
            ASSERT_EQ(::stat(other.c_str(), &untouched), 0);
            EXPECT_EQ(untouched.st_mode & 07777, c.earlierMode);
            EXPECT_EQ(cfftest::readFileText(other), "earlier");
        }
    }
}

}  // namespace
