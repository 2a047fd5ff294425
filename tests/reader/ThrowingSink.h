#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include "cff-location-model/host/RecordingSink.h"

namespace readertest {

// Records like RecordingSink and throws std::runtime_error("sink refused call
// N") from its call number N (counted from 1).
class ThrowingSink : public gtm::host::RecordingSink {
public:
    explicit ThrowingSink(std::size_t failingCall) : failingCall_(failingCall) {}

protected:
    void afterCall() override {
        if (++count_ == failingCall_) {
            throw std::runtime_error("sink refused call " + std::to_string(count_));
        }
    }

private:
    std::size_t failingCall_;
    std::size_t count_ = 0;
};

}  // namespace readertest
