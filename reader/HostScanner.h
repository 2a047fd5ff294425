#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

#include "cff-location-model/Scanner.h"

namespace gtm::import {

// One gtm::Scanner of the host library for the length of one scan. The
// plug-in is built against a declaration of the class, while the object's
// layout is the host's: its constructor may fill more bytes than the
// declaration seen here shows. So the scanner lives in storage far larger than
// any plausible scanner, constructed and destroyed explicitly, and only the
// host's out-of-line operations touch it.
class HostScanner {
public:
    static constexpr std::size_t kStorageBytes = 1024;
    static constexpr std::size_t kStorageAlignment = alignof(std::max_align_t);

    explicit HostScanner(const std::string& pattern) : scanner_(new (storage_) Scanner(pattern)) {}
    ~HostScanner() { scanner_->~Scanner(); }
    HostScanner(const HostScanner&) = delete;
    HostScanner& operator=(const HostScanner&) = delete;

    bool search(const std::string& text, std::uint64_t& offset) const { return scanner_->search(text, offset, false); }

private:
    // Built against the host's own header, this checks the host's class.
    static_assert(sizeof(Scanner) <= kStorageBytes, "gtm::Scanner does not fit the storage reserved for it");
    static_assert(alignof(Scanner) <= kStorageAlignment, "gtm::Scanner needs a stricter alignment than reserved");

    alignas(kStorageAlignment) unsigned char storage_[kStorageBytes];
    Scanner* scanner_;
};

}  // namespace gtm::import
