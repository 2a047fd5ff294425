#pragma once

#include <memory>
#include <optional>

#include "cfflib/hdf/HdfId.h"
#include "cfflib/hdf/HdfReadRefused.h"

namespace zelvor::hdf {

// What a file opened through descriptorAccessList and the reader that opened
// it share. The driver writes the refusal and the lock's outcome; the reader
// sets the widths once HDF5 has read them from the superblock.
struct DescriptorReads {
    // The part of the file the driver last would not hand to HDF5, until the
    // reader reports it.
    std::optional<ReadRefusal> refusal;
    // HDF5 asked for the file's lock and another open of the file holds a lock
    // that excludes it.
    bool lockHeld = false;
    // An allocation of the driver failed, which HDF5 reports as any failure:
    // the reader throws std::bad_alloc for it.
    bool outOfMemory = false;
    // Where HDF5's allocated space ends, counted from the start of the file:
    // what the superblock says the file holds. HDF5 reads nothing past it.
    std::uint64_t allocatedEnd = ~std::uint64_t{0};
    // The widths of the file's lengths and addresses (HDF5's defaults until
    // the superblock says otherwise).
    unsigned lengthBytes = 8;
    unsigned addressBytes = 8;
};

// How a file is to be opened through descriptorAccessList.
struct DescriptorAccess {
    // An open, read-only descriptor of a regular file. The driver reads
    // through a duplicate of its own (F_DUPFD_CLOEXEC), so the HDF5 file never
    // reads through a number its caller may have closed and reused, however
    // long HDF5 keeps the file; the duplicate shares the caller's file
    // position and lock, which the driver leaves alone but for its own lock.
    int descriptor = -1;
    // The lock HDF5 asks for may be refused because this process already holds
    // the file open with a lock of its own (a host writing it through HDF5):
    // that lock keeps other writers out as well, so the open may go on
    // without one.
    bool lockHeldInProcess = false;
    std::shared_ptr<DescriptorReads> reads;
};

// A file-access list whose file HDF5 reads, read-only, through access's
// descriptor instead of opening the path itself, with HDF5's default close
// degree and locking (best effort, as HDF5_USE_FILE_LOCKING allows).
//
// Its driver fails a read that would pass the end of the file, instead of
// handing HDF5 zeros, and a short read; it takes HDF5's lock with flock on the
// file; and before HDF5 sees a local heap's header it checks the heap's free
// list (localHeapCheck.h), failing the read, with the refusal in
// access.reads, when HDF5 must not follow it. It leaves metadata reads as HDF5
// asks for them (no accumulating of neighbouring reads), so that every heap
// header is read at its own address and checked.
//
// Each list registers the driver anew and gives up the registration at once:
// the list holds the driver, and so does any file it opens, so HDF5 forgets
// the driver as soon as the last of them closes. Nothing of it stays in
// HDF5's tables after a build, H5close in between is harmless, and no file of
// this driver ever counts as the same file as another open (HDF5 compares
// files of one registration only), so each open reads with a cache of its
// own beside a host's. Throws std::bad_alloc when memory runs out, HdfError
// when HDF5 refuses the list.
HdfId descriptorAccessList(const DescriptorAccess& access);

}  // namespace zelvor::hdf
