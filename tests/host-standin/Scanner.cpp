#include "Scanner.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace gtm {
namespace {

constexpr std::uint64_t kHeadGuard = 0x5ca77e12d00dfeedULL;
constexpr std::uint64_t kTailGuard = 0x0b57ac1e5eedf00dULL;
constexpr unsigned char kScratchByte = 0xa5;

}  // namespace

Scanner::Scanner(const std::string& pattern)
    : headGuard_(kHeadGuard), version_(2), pattern_(pattern), tailGuard_(kTailGuard) {
    std::fill(std::begin(scratch_), std::end(scratch_), kScratchByte);
}

// A caller that overwrote any part of the object is a fault worth a crash:
// the test that loads this library sees the abort.
void Scanner::checkGuards() const {
    const bool scratchIntact =
        std::all_of(std::begin(scratch_), std::end(scratch_), [](unsigned char byte) { return byte == kScratchByte; });
    if (headGuard_ != kHeadGuard || tailGuard_ != kTailGuard || version_ != 2 || !scratchIntact) {
        std::abort();
    }
}

Scanner::~Scanner() { checkGuards(); }

bool Scanner::search(const std::string& text, std::uint64_t& offset, bool flag) const {
    checkGuards();
    if (flag) {
        return false;
    }
    const std::size_t found = text.find(pattern_);
    if (found == std::string::npos) {
        return false;
    }
    offset = found;
    return true;
}

}  // namespace gtm

// Lets a test tell this library from the project's own libLocationModel once
// the dynamic linker has chosen one.
extern "C" __attribute__((visibility("default"))) const char cff_location_model_stand_in[] = "stand-in";
