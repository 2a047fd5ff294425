#pragma once

#include <cstddef>
#include <string>

namespace zelvor::hdf {

// Sizes text to bytes for a read that overwrites all of them. A buffer too
// small is freed before the larger one is taken, so that the old text and
// the new one are never held at once; a large enough one is reused.
inline void resizeForOverwrite(std::string& text, std::size_t bytes) {
    if (text.capacity() < bytes) {
        std::string().swap(text);
    }
    text.resize(bytes);
}

}  // namespace zelvor::hdf
