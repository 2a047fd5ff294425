#pragma once

#include <hdf5.h>

#include <string>

namespace zelvor::hdf {

// How this library deals with HDF5's error reporting, in one place.
//
// HDF5 records a failed call on an error stack and, by default, has the
// stack's automatic handler print it to stderr. The host runs HDF5 in the same
// process and owns that handler, so the library borrows it only for the length
// of a scope:
//
// - An HdfErrorScope remembers the calling thread's automatic handler and its
//   client data, then installs none: no failure inside the scope is printed,
//   by HDF5 or by us. The library never prints at all; what went wrong
//   travels in an HdfError whose text comes from takeMessage().
// - On destruction it puts back exactly the handler and client data it found,
//   whatever they were (HDF5's printer, a host's own handler, none, or the
//   handler of an enclosing scope). Scopes nest; as locals they end in reverse
//   order, which is what restoring needs.
// - It changes nothing else of HDF5's state: no library settings, no property
//   lists, no other thread's stack. Entries on the stack stay until
//   takeMessage() renders them or the next HDF5 call clears them.
//
// Threads: the handler lives with the calling thread's default error stack, so
// a scope must end on the thread that made it. Debian's libhdf5 (serial, 1.10)
// is configured thread-safe: one global lock serialises every HDF5 call, and
// every thread has a stack and an automatic handler of its own, so a scope on
// one thread leaves the host's printing on other threads alone. Calls from
// several threads are safe but never run in parallel. In an HDF5 built without
// thread safety there is one default stack per process and no lock: callers
// must then keep all HDF5 use of the process on one thread at a time, ours
// included, and a scope silences that one handler for everyone while it lives.
class HdfErrorScope {
public:
    // Turns automatic printing off.
    HdfErrorScope() noexcept : HdfErrorScope(nullptr, nullptr) {}
    // Installs handler with clientData instead; for stand-ins of a host's own
    // handler in tests.
    HdfErrorScope(H5E_auto2_t handler, void* clientData) noexcept;
    ~HdfErrorScope();
    HdfErrorScope(const HdfErrorScope&) = delete;
    HdfErrorScope& operator=(const HdfErrorScope&) = delete;

    // The calling thread's current error stack as one line (see
    // hdfErrorStackText), then clears the stack. Empty when it holds nothing.
    static std::string takeMessage();

    // Whether handler with clientData is the calling thread's automatic
    // handler now.
    static bool isInstalled(H5E_auto2_t handler, const void* clientData) noexcept;

private:
    H5E_auto2_t savedHandler_ = nullptr;
    void* savedData_ = nullptr;
    bool saved_ = false;
};

// The error stack as one line: its innermost entries first (they usually name
// the cause), at most three, each "function: description", joined by "; ".
// Leaves the stack as it is.
std::string hdfErrorStackText(hid_t stack);

}  // namespace zelvor::hdf
