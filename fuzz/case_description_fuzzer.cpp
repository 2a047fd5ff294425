/*
 * Passes each fuzzer input's bytes to checkCaseDescription; a non-empty result aborts the run.
 */
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzMain.h"
#include "tests/support/checks/Checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    reportFinding(cffcheck::checkCaseDescription(data, size));
    return 0;
}
