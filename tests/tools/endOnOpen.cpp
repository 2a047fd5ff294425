// A test double loaded with LD_PRELOAD into the workers of cff-model --jobs
// by the tests of a worker that dies, never installed and linked into
// nothing. It stands in front of HDF5's H5Fopen, which the CFF library calls
// from inside the plug-in, and ends the process when the file the test names
// is opened, so that a worker dies in the middle of a run at the same file on
// every run. Its orders come from the environment:
//
//   CFF_END_OPENING   the end of the names of the files whose opening ends
//                     the process (a whole name: that file alone)
//   CFF_END_HOW       a signal number to raise, or "exit" for _exit(3)

#include <hdf5.h>

#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) hid_t H5Fopen(const char* filename, unsigned flags, hid_t fapl) {
    static const auto real = reinterpret_cast<hid_t (*)(const char*, unsigned, hid_t)>(::dlsym(RTLD_NEXT, "H5Fopen"));
    if (real == nullptr) {
        std::fprintf(stderr, "endOnOpen: H5Fopen not found\n");
        std::_Exit(99);
    }
    const std::string ending = environment("CFF_END_OPENING");
    if (filename != nullptr && !ending.empty() && std::string(filename).ends_with(ending)) {
        const std::string how = environment("CFF_END_HOW");
        if (how == "exit") ::_exit(3);
        ::raise(std::atoi(how.c_str()));
    }
    return real(filename, flags, fapl);
}
