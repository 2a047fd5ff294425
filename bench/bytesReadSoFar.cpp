#include "bench/bytesReadSoFar.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace cffbench {

std::uint64_t bytesReadSoFar() {
    // What earlier calls read of /proc/self/io: the count read now holds
    // them, and not yet this call's own read, which the kernel adds once the
    // read returns.
    static std::uint64_t ownReads = 0;
    const int descriptor = ::open("/proc/self/io", O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) throw std::runtime_error("cannot open /proc/self/io");
    std::string text;
    char buffer[512];
    for (ssize_t got = 0; (got = ::read(descriptor, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
    ::close(descriptor);
    const std::size_t at = text.find("rchar: ");
    if (at == std::string::npos) throw std::runtime_error("/proc/self/io holds no rchar");
    const std::uint64_t count = std::strtoull(text.c_str() + at + 7, nullptr, 10);
    const std::uint64_t before = ownReads;
    ownReads += text.size();
    return count - before;
}

}  // namespace cffbench
