/*
 * Implements a read-only HDF5 file driver that takes its bytes from an already open descriptor
 * instead of a path. descriptorAccessList stores a DriverInfo in a file-access list; when HDF5
 * opens a file with that list, openFile duplicates the descriptor and builds the FileState the
 * later callbacks work on. HDF5's C code calls these callbacks, so they let no exception out and
 * report through return values and HDF5's error stack. The shared DescriptorReads also records a
 * held lock, a refused heap or a lack of memory, which the caller can examine after HDF5 has
 * failed.
 */
#include "cfflib/hdf/hdfDescriptorDriver.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "cfflib/hdf/HdfError.h"
#include "cfflib/hdf/hdfFileAccess.h"
#include "cfflib/hdf/localHeapCheck.h"

namespace zelvor::hdf {
namespace {

// The driver's file-access property: what the open needs, copied with the list.
struct DriverInfo {
    // Borrowed: copying the struct copies only the number, so the descriptor must stay open until
    // openFile has duplicated it.
    int descriptor = -1;
    bool lockHeldInProcess = false;
    std::shared_ptr<DescriptorReads> reads;
};

// One open file's state, created by openFile and deleted by closeFile. The shared reads record can
// outlive it, which keeps the findings available after HDF5 has closed the file.
struct FileState {
    int descriptor = -1;  // the driver's own duplicate
    std::uint64_t fileBytes = 0;
    haddr_t allocated = 0;  // HDF5's end of allocated space (EOA)
    bool lockHeldInProcess = false;
    bool ignoreDisabledLocks = true;
    // True only while a flock taken by this driver is in place; closeFile and unlock release
    // nothing otherwise.
    bool locked = false;
    std::shared_ptr<DescriptorReads> reads;
};

// HDF5 knows a file of a driver by its H5FD_t, which must start the driver's
// own record; the rest lives behind a pointer so that this stays a plain
// struct.
struct DriverFile {
    H5FD_t base;
    FileState* state;
};

// The cast works because base is the first member of DriverFile, so both share one address.
FileState& stateOf(const H5FD_t* file) { return *reinterpret_cast<const DriverFile*>(file)->state; }

// HDF5 takes the errors of a driver from its error stack; the text is what
// the caller's message shows of the failure. Formatted into a buffer of its
// own, since a callback must not throw.
[[gnu::format(printf, 3, 4)]] void pushError(H5E_major_t major, H5E_minor_t minor, const char* format, ...) noexcept {
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    // Longer messages are cut to 255 characters. The text goes in as an argument to "%s" because a
    // percent sign in it would otherwise be taken as a format.
    H5Epush2(H5E_DEFAULT, __FILE__, "case-file driver", __LINE__, H5E_ERR_CLS, major, minor, "%s", text);
}

// The largest address an off_t reaches, as for HDF5's own POSIX driver.
constexpr haddr_t kMaxAddress = static_cast<haddr_t>(std::numeric_limits<off_t>::max());

// HDF5 calls this whenever it copies the driver's property. A plain byte copy of fapl_size bytes
// would not count the new owner of the shared pointer, so a real copy is made, and freeInfo
// deletes it.
void* copyInfo(const void* info) noexcept {
    const auto& original = *static_cast<const DriverInfo*>(info);
    auto* copy = new (std::nothrow) DriverInfo(original);
    if (copy == nullptr) {
        original.reads->outOfMemory = true;
    }
    return copy;
}

herr_t freeInfo(void* info) noexcept {
    delete static_cast<DriverInfo*>(info);
    return 0;
}

// The name HDF5 passes is ignored, as the file is whatever the list's descriptor refers to. Each
// failure path releases what was acquired before it and returns null.
H5FD_t* openFile(const char*, unsigned flags, hid_t fapl, haddr_t) noexcept {
    if ((flags & (H5F_ACC_RDWR | H5F_ACC_TRUNC | H5F_ACC_CREAT | H5F_ACC_EXCL)) != 0) {
        pushError(H5E_VFL, H5E_CANTOPENFILE, "the case-file driver only reads");
        return nullptr;
    }
    const auto* info = static_cast<const DriverInfo*>(H5Pget_driver_info(fapl));
    if (info == nullptr || info->descriptor < 0 || !info->reads) {
        pushError(H5E_VFL, H5E_BADVALUE, "no descriptor for the case-file driver");
        return nullptr;
    }
    hbool_t useLocks = true;
    hbool_t ignoreDisabledLocks = true;
    if (H5Pget_file_locking(fapl, &useLocks, &ignoreDisabledLocks) < 0) return nullptr;
    // HDF5 closes the file in its own time, so the driver needs a descriptor that the caller's
    // close doesn't affect. Close-on-exec keeps the duplicate out of programs the process starts.
    const int descriptor = ::fcntl(info->descriptor, F_DUPFD_CLOEXEC, 0);
    struct stat status {};
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0) {
        pushError(H5E_VFL, H5E_CANTOPENFILE, "cannot take the file's descriptor: %s", std::strerror(errno));
        // Closed after the message is built, since close may change errno.
        if (descriptor >= 0) ::close(descriptor);
        return nullptr;
    }
    auto* state = new (std::nothrow) FileState;
    auto* file = new (std::nothrow) DriverFile{};
    // Either allocation may have failed alone; deleting the null one does nothing.
    if (state == nullptr || file == nullptr) {
        delete state;
        delete file;
        ::close(descriptor);
        info->reads->outOfMemory = true;
        pushError(H5E_RESOURCE, H5E_NOSPACE, "out of memory");
        return nullptr;
    }
    state->descriptor = descriptor;
    // The size is taken once, at open; readBytes and fileEnd rely on it from then on.
    state->fileBytes = static_cast<std::uint64_t>(status.st_size);
    state->lockHeldInProcess = info->lockHeldInProcess;
    state->ignoreDisabledLocks = ignoreDisabledLocks;
    state->reads = info->reads;
    file->state = state;
    return &file->base;
}

herr_t closeFile(H5FD_t* file) noexcept {
    auto* driverFile = reinterpret_cast<DriverFile*>(file);
    FileState* state = driverFile->state;
    // A flock belongs to the open file description, which the duplicate shares with the caller's
    // descriptor. Closing the duplicate alone would leave the lock in place as long as the
    // caller's stays open.
    if (state->locked) ::flock(state->descriptor, LOCK_UN);
    const int closed = ::close(state->descriptor);
    delete state;
    delete driverFile;
    return closed == 0 ? 0 : -1;
}

herr_t query(const H5FD_t*, unsigned long* flags) noexcept {
    // Raw data may go through HDF5's sieve buffer; metadata is read exactly
    // as asked (no H5FD_FEAT_ACCUMULATE_METADATA), one object at a time.
    *flags = H5FD_FEAT_DATA_SIEVE;
    return 0;
}

haddr_t allocatedEnd(const H5FD_t* file, H5FD_mem_t) noexcept { return stateOf(file).allocated; }

herr_t setAllocatedEnd(H5FD_t* file, H5FD_mem_t, haddr_t end) noexcept {
    if (end > kMaxAddress) {
        pushError(H5E_VFL, H5E_OVERFLOW, "address past what the system can read");
        return -1;
    }
    FileState& state = stateOf(file);
    state.allocated = end;
    // Mirrored into the shared record so that the value remains available once the file's state is
    // gone.
    state.reads->allocatedEnd = end;
    return 0;
}

haddr_t fileEnd(const H5FD_t* file, H5FD_mem_t) noexcept { return stateOf(file).fileBytes; }

// Addresses here count from the start of the file (HDF5 adds the base).
herr_t readBytes(H5FD_t* file, H5FD_mem_t type, hid_t, haddr_t at, size_t size, void* buffer) noexcept {
    FileState& state = stateOf(file);
    // Testing at first keeps the subtraction from wrapping. In a file of 1000 bytes, a read at 996
    // may take 4 bytes; 8 are refused because only 4 remain.
    if (at == HADDR_UNDEF || at > state.fileBytes || size > state.fileBytes - at) {
        pushError(H5E_IO, H5E_READERROR, "HDF5 asked for %zu bytes at byte %llu, past the end of the file (%llu bytes)",
                  size, static_cast<unsigned long long>(at), static_cast<unsigned long long>(state.fileBytes));
        return -1;
    }
    auto* into = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        // pread may deliver fewer bytes than asked, hence the loop. It also leaves the file offset
        // alone, which the duplicate shares with the caller's descriptor.
        const ssize_t got = ::pread(state.descriptor, into + done, size - done, static_cast<off_t>(at + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // The range was inside the size seen at open, so reaching the end here means the file
            // has shrunk since.
            if (got == 0) {
                pushError(H5E_IO, H5E_READERROR, "the file ends at byte %llu, before %zu bytes at byte %llu were read",
                          static_cast<unsigned long long>(at + done), size, static_cast<unsigned long long>(at));
            } else {
                pushError(H5E_IO, H5E_READERROR, "cannot read the file: %s", std::strerror(errno));
            }
            return -1;
        }
        done += static_cast<std::size_t>(got);
    }
    // A local heap is checked before HDF5 gets to interpret it. Reads of this memory type that
    // don't begin with the signature pass through unchecked.
    if (type == H5FD_MEM_LHEAP && size >= 4 && std::memcmp(into, "HEAP", 4) == 0) {
        try {
            DescriptorReads& reads = *state.reads;
            const CheckedFile heapFile{state.descriptor, state.fileBytes, file->base_addr, reads.lengthBytes,
                                       reads.addressBytes};
            if (std::optional<ReadRefusal> refusal = localHeapFault(heapFile, at, {into, size})) {
                // The message goes out first, because the move below hands the strings to the
                // shared record.
                pushError(H5E_IO, H5E_READERROR, "%s: %s", refusal->where.c_str(), refusal->problem.c_str());
                reads.refusal = std::move(refusal);
                return -1;
            }
        } catch (...) {
            // No exception may reach HDF5's C frames, so whatever is thrown during the check
            // counts as a lack of memory and fails the read.
            state.reads->outOfMemory = true;
            pushError(H5E_RESOURCE, H5E_NOSPACE, "out of memory");
            return -1;
        }
    }
    return 0;
}

herr_t writeBytes(H5FD_t*, H5FD_mem_t, hid_t, haddr_t, size_t, const void*) noexcept {
    pushError(H5E_IO, H5E_WRITEERROR, "the case-file driver only reads");
    return -1;
}

// Tries for the lock without waiting. Readers can share it, so a conflict means another open file
// description holds an incompatible one.
herr_t lock(H5FD_t* file, hbool_t forWriting) noexcept {
    FileState& state = stateOf(file);
    if (::flock(state.descriptor, (forWriting ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) {
        state.locked = true;
        return 0;
    }
    // Saved at once, before another call can overwrite it.
    const int error = errno;
    if (error == ENOSYS && state.ignoreDisabledLocks) return 0;
    if (error == EWOULDBLOCK) {
        // Success without a lock of its own: locked stays false, so nothing is released later.
        // Without this setting the conflict is noted in lockHeld, which lets the caller tell it
        // from other failures.
        if (state.lockHeldInProcess) return 0;
        state.reads->lockHeld = true;
    }
    pushError(H5E_VFL, H5E_CANTLOCKFILE, "cannot lock the file: %s", std::strerror(error));
    return -1;
}

herr_t unlock(H5FD_t* file) noexcept {
    FileState& state = stateOf(file);
    // Unlocking without having locked could drop a lock the caller took through the shared file
    // description.
    if (state.locked && ::flock(state.descriptor, LOCK_UN) != 0) {
        pushError(H5E_VFL, H5E_CANTUNLOCKFILE, "cannot unlock the file: %s", std::strerror(errno));
        return -1;
    }
    state.locked = false;
    return 0;
}

// Callbacks not assigned here stay null, which tells HDF5 that the driver doesn't provide them.
H5FD_class_t driverClass() {
    H5FD_class_t driver{};
    driver.name = "cff-case-file";
    driver.maxaddr = kMaxAddress;
    // With weak closing the file itself stays open until the last object opened in it is closed.
    driver.fc_degree = H5F_CLOSE_WEAK;
    driver.fapl_size = sizeof(DriverInfo);
    driver.fapl_copy = copyInfo;
    driver.fapl_free = freeInfo;
    driver.open = openFile;
    driver.close = closeFile;
    driver.query = query;
    driver.get_eoa = allocatedEnd;
    driver.set_eoa = setAllocatedEnd;
    driver.get_eof = fileEnd;
    driver.read = readBytes;
    driver.write = writeBytes;
    driver.lock = lock;
    driver.unlock = unlock;
    for (H5FD_mem_t& list : driver.fl_map) list = H5FD_MEM_DEFAULT;
    return driver;
}

}  // namespace

HdfId descriptorAccessList(const DescriptorAccess& access) {
    static const H5FD_class_t kDriver = driverClass();
    HdfId fapl = fileAccessList();
    const hid_t driver = H5FDregister(&kDriver);
    if (driver < 0) {
        throwHdfFailure("registering the case-file driver");
    }
    // A local is enough: H5Pset_driver stores its own copy, made by copyInfo.
    const DriverInfo info{access.descriptor, access.lockHeldInProcess, access.reads};
    const herr_t set = H5Pset_driver(fapl.get(), driver, &info);
    // From here the list holds the driver (and any file it opens will too):
    // the registration's own reference goes, and the driver with the last of
    // them.
    H5FDunregister(driver);
    // Checked only after the registration's reference is gone, so a failure here doesn't leave the
    // driver registered.
    if (set < 0) {
        if (access.reads->outOfMemory) {
            // std::bad_alloc carries no HDF5 text, so the stack is cleared to keep its entries out
            // of a later error message.
            H5Eclear2(H5E_DEFAULT);
            throw std::bad_alloc();
        }
        throwHdfFailure("choosing the case-file driver");
    }
    return fapl;
}

}  // namespace zelvor::hdf
