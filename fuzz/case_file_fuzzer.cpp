#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/FuzzMain.h"
#include "tests/support/TempDir.h"
#include "tests/support/checks/BrokenFileCheck.h"

// Raw bytes as a case file, through the provider and the reader. libhdf5
// 1.10.8 still crashes and leaks on some damaged internal structures, so this
// target is not part of the CI gate: a finding needs a look at where it
// happened (tools/run-fuzz case_file).

static const cfftest::TempDir& scratch() {
    static const cfftest::TempDir directory;
    return directory;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = scratch().file("case.h5");
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    reportFinding(cfftest::checkBrokenFile(path));
    return 0;
}
