// A test double loaded into cff-model with LD_PRELOAD by the tests of a file
// that changes while it is read, never installed and linked into nothing. It
// stands in front of HDF5's H5Fopen and H5Dread, which the CFF library calls
// from inside the plug-in, and changes the case file just before the call the
// test names, so that the race a user can only hit by chance happens at the
// same point on every run. Its orders come from the environment:
//
//   CFF_CHANGE_FILE         the file to change
//   CFF_CHANGE_BEFORE       "open" (HDF5's first open of that file) or N (the
//                           N-th H5Dread of the process, counted from 1)
//   CFF_CHANGE_HOW          truncate (to half), grow (by one byte), overwrite
//                           (the second half with zeros, size kept), replace
//                           (CFF_CHANGE_REPLACEMENT is renamed onto it)
//   CFF_CHANGE_COUNT_TO     a file that holds, after each H5Dread, how many
//                           there have been; how a test finds the last read

#include <hdf5.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// A change that cannot be made must not pass for a run without a change.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "changeFileDuringRead: %s: %s\n", what.c_str(), std::strerror(errno));
    std::_Exit(99);
}

void changeFile() {
    const std::string path = environment("CFF_CHANGE_FILE");
    const std::string how = environment("CFF_CHANGE_HOW");
    if (how == "replace") {
        if (::rename(environment("CFF_CHANGE_REPLACEMENT").c_str(), path.c_str()) != 0) fail("rename");
        return;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) fail("open " + path);
    const off_t size = ::lseek(fd, 0, SEEK_END);
    if (size < 0) fail("lseek");
    if (how == "truncate") {
        if (::ftruncate(fd, size / 2) != 0) fail("ftruncate");
    } else if (how == "grow") {
        if (::pwrite(fd, "", 1, size) != 1) fail("pwrite");
    } else if (how == "overwrite") {
        const std::vector<char> zeros(static_cast<std::size_t>(size - size / 2));
        if (::pwrite(fd, zeros.data(), zeros.size(), size / 2) != static_cast<ssize_t>(zeros.size())) fail("pwrite");
    } else {
        errno = EINVAL;
        fail("CFF_CHANGE_HOW=" + how);
    }
    ::close(fd);
}

template <typename Function>
Function next(const char* name) {
    void* const symbol = ::dlsym(RTLD_NEXT, name);
    if (symbol == nullptr) {
        errno = ENOENT;
        fail(std::string("dlsym ") + name);
    }
    return reinterpret_cast<Function>(symbol);
}

bool opened = false;
long reads = 0;

}  // namespace

extern "C" __attribute__((visibility("default"))) hid_t H5Fopen(const char* filename, unsigned flags, hid_t fapl) {
    static const auto real = next<hid_t (*)(const char*, unsigned, hid_t)>("H5Fopen");
    if (!opened && filename != nullptr && environment("CFF_CHANGE_BEFORE") == "open" &&
        filename == environment("CFF_CHANGE_FILE")) {
        opened = true;
        changeFile();
    }
    return real(filename, flags, fapl);
}

extern "C" __attribute__((visibility("default"))) herr_t H5Dread(hid_t dataset, hid_t memoryType, hid_t memorySpace,
                                                                 hid_t fileSpace, hid_t transfer, void* buffer) {
    static const auto real = next<herr_t (*)(hid_t, hid_t, hid_t, hid_t, hid_t, void*)>("H5Dread");
    ++reads;
    if (!environment("CFF_CHANGE_FILE").empty() && environment("CFF_CHANGE_BEFORE") == std::to_string(reads)) {
        changeFile();
    }
    if (const std::string countTo = environment("CFF_CHANGE_COUNT_TO"); !countTo.empty()) {
        if (FILE* out = std::fopen(countTo.c_str(), "w")) {
            std::fprintf(out, "%ld\n", reads);
            std::fclose(out);
        }
    }
    return real(dataset, memoryType, memorySpace, fileSpace, transfer, buffer);
}
