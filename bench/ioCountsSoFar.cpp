#include <fcntl.h>
#include <unistd.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "bench/IoCounts.h"

namespace cffbench {
namespace {

// The value of one "name: value" line.
std::uint64_t field(const std::string& text, const std::string& name) {
    std::istringstream lines(text);
    std::string key;
    std::uint64_t value = 0;
    while (lines >> key >> value) {
        if (key == name + ":") return value;
    }
    throw std::runtime_error("/proc/self/io holds no " + name);
}

}  // namespace

IoCounts ioCountsSoFar() {
    // What earlier calls read of /proc/self/io: the count read now holds
    // them, and not yet this call's own read, which the kernel adds once the
    // read returns.
    static std::uint64_t ownReads = 0;
    const int descriptor = ::open("/proc/self/io", O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) throw std::runtime_error("cannot open /proc/self/io");
    std::string text;
    char buffer[512];
    for (ssize_t got = 0; (got = ::read(descriptor, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(descriptor);
    const IoCounts counts{field(text, "rchar") - ownReads, field(text, "read_bytes")};
    ownReads += text.size();
    return counts;
}

}  // namespace cffbench
