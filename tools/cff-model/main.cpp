#include <iostream>
#include <string>
#include <vector>

#include "cfflib/hdf/Hdf5ProcessExit.h"
#include "tools/cff-model/lzfFilter.h"
#include "tools/cff-model/memoryLimit.h"
#include "tools/cff-model/run.h"
#include "tools/cff-model/serveAsWorker.h"

int main(int argc, char** argv) {
    // Every case file is closed before run() returns; what HDF5 could still
    // print while tearing down after damage that loses it memory would only
    // add noise.
    zelvor::skipHdf5TeardownAtExit();
    cffmodel::enableMemoryLimit();
    cffmodel::provideLzfDecoder();
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (cffmodel::isWorkerCall(args)) return cffmodel::serveAsWorker(args);
    return cffmodel::run(args, std::cout, std::cerr);
}
