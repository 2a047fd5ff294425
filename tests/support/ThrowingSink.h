#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "cff-location-model/host/RecordingSink.h"

namespace cfftest {

// Records every call like RecordingSink and fails on its call number N
// (counted from 1), once that call is recorded, the way a failing host model
// would. By default it throws std::runtime_error("sink refused call N"); a
// test that must see its very own exception arrive passes raise, which is
// given N and the sink and throws what the test wants.
class ThrowingSink : public gtm::host::RecordingSink {
public:
    using Raise = std::function<void(std::size_t call, const ThrowingSink& sink)>;

    explicit ThrowingSink(std::size_t failingCall, Raise raise = {})
        : failingCall_(failingCall), raise_(std::move(raise)) {}

protected:
    void afterCall() override {
        if (calls().size() != failingCall_) {
            return;
        }
        if (raise_) {
            raise_(failingCall_, *this);
        }
        throw std::runtime_error("sink refused call " + std::to_string(failingCall_));
    }

private:
    std::size_t failingCall_;
    Raise raise_;
};

}  // namespace cfftest
