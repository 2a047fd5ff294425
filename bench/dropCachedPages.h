#pragma once

#include <string>

namespace cffbench {

// Writes the file's dirty pages back and drops all its pages from the page
// cache (posix_fadvise POSIX_FADV_DONTNEED), so that the next read of it
// comes from the disk. Throws std::runtime_error naming the file when it
// cannot be opened or the advice fails.
void dropCachedPages(const std::string& path);

}  // namespace cffbench
