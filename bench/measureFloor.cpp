// cff-bench-floor: the floor of a build, timed as cff-bench-build times the
// build: the zone and settings datasets of one case file read with the HDF5
// C API alone.
//
//   cff-bench-floor [--cold] [--no-warm-up] [--budget=SECONDS] [--max-runs=N] CASE.h5

#include <string>

#include "bench/measuringMain.h"
#include "bench/readCaseFloor.h"

int main(int argc, char** argv) {
    return cffbench::measuringMain(
        argc, argv, "CASE.h5", 1, 1, [](const std::vector<std::string>& args, const cffbench::RunOptions& options) {
            std::size_t dataBytes = 0;
            const cffbench::RunFigures figures =
                cffbench::timeRuns(options, [&] { dataBytes = cffbench::readCaseFloor(args[0]); });
            return cffbench::figuresJson(figures) + ", \"data_bytes\": " + std::to_string(dataBytes);
        });
}
