/*
 * Reads raw bytes through a file descriptor, finds the HDF5 signature with them and decodes stored
 * integers. Failures are told through return values and the readFailed flag, not by exceptions.
 */
#include "cfflib/hdf/CheckedFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

namespace zelvor::hdf {

bool readAt(const CheckedFile& file, std::uint64_t offset, unsigned char* into, std::size_t bytes) {
    // Subtracting on the right avoids the overflow that offset + bytes could run into.
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) - bytes) return false;
    std::size_t done = 0;
    while (done < bytes) {
        const ssize_t got = ::pread(file.descriptor, into + done, bytes - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        // Zero means the file ended early; bytes already read stay in into.
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

std::optional<std::uint64_t> hdf5SignatureAt(const CheckedFile& file, bool& readFailed) {
    constexpr unsigned char kSignature[] = {0x89, 'H', 'D', 'F', '\r', '\n', 0x1a, '\n'};
    readFailed = false;
    unsigned char bytes[sizeof kSignature];
    // Probes 0, 512, 1024, 2048 and so on. A file of 600 bytes is probed at 0 and 512 only, as
    // 1024 + 8 passes its end.
    for (std::uint64_t at = 0; at + sizeof bytes <= file.fileBytes; at = at == 0 ? 512 : 2 * at) {
        if (!readAt(file, at, bytes, sizeof bytes)) {
            readFailed = true;
            return std::nullopt;
        }
        if (std::memcmp(bytes, kSignature, sizeof bytes) == 0) {
            return at;
        }
    }
    return std::nullopt;
}

std::uint64_t littleEndian(const unsigned char* bytes, unsigned width) {
    std::uint64_t value = 0;
    // Goes from the most significant byte down, so 34 12 gives 0x1234. A nonzero byte past the
    // eighth cannot be held and saturates the result.
    for (unsigned i = width; i-- > 0;) {
        if (i >= sizeof value) {
            if (bytes[i] != 0) return std::numeric_limits<std::uint64_t>::max();
            continue;
        }
        value = (value << 8) | bytes[i];
    }
    return value;
}

}  // namespace zelvor::hdf
