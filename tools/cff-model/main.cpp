#include <iostream>
#include <string>
#include <vector>

#include "cfflib/hdf/Hdf5ProcessExit.h"
#include "tools/cff-model/lzfFilter.h"
#include "tools/cff-model/memoryLimit.h"
#include "tools/cff-model/run.h"

int main(int argc, char** argv) {
    // Every case file is closed before run() returns; what HDF5 could still
    // print while tearing down after damage that loses it memory would only
    // add noise.
    zelvor::skipHdf5TeardownAtExit();
    cffmodel::enableMemoryLimit();
    cffmodel::provideLzfDecoder();
    return cffmodel::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
