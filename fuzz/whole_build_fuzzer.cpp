#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzMain.h"
#include "tests/support/TempDir.h"
#include "tests/support/checks/Checks.h"

// One directory for the whole run: each input rewrites the same case file in
// it. A function-local static, so it is removed when the fuzzer exits normally.
static const cfftest::TempDir& scratch() {
    static const cfftest::TempDir directory;
    return directory;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    reportFinding(cffcheck::checkWholeBuild(data, size, scratch().path().string()));
    return 0;
}
