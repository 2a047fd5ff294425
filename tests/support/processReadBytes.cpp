/*
 * Walks the pairs of label and number in /proc/self/io up to rchar, and throws when they run out
 * first.
 */
#include "tests/support/processReadBytes.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace cfftest {

std::uint64_t processReadBytes() {
    std::ifstream io("/proc/self/io");
    std::string field;
    std::uint64_t value = 0;
    while (io >> field >> value) {
        if (field == "rchar:") {
            return value;
        }
    }
    throw std::runtime_error("/proc/self/io gives no rchar");
}

}  // namespace cfftest
