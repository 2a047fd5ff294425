#pragma once

#include <cstdint>

namespace zelvor {

// What a provider reads from a case file at startReading.
enum class CffDataClass : std::int32_t {
    Case = 0,  // zone tables and settings blocks
};

}  // namespace zelvor
