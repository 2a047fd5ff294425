#include "bench/dropCachedPages.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

namespace cffbench {

void dropCachedPages(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) throw std::runtime_error("cannot open " + path);
    // Dirty pages would stay in the cache: a case written just before is
    // written back first.
    const bool dropped = ::fdatasync(descriptor) == 0 && ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(descriptor);
    if (!dropped) throw std::runtime_error("cannot drop the cached pages of " + path);
}

}  // namespace cffbench
