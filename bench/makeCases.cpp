// cff-bench-cases: writes the end-to-end case files that are missing from
// DIR and prints the path of every case, one a line.
//
//   cff-bench-cases DIR

#include <exception>
#include <iostream>

#include "bench/cases/benchCaseFiles.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: cff-bench-cases DIR\n";
        return 2;
    }
    try {
        for (const zelvor::ZoneStringForm form : cffbench::kBenchStringForms) {
            for (const std::size_t zones : cffbench::kBenchCaseZones) {
                std::cout << cffbench::ensureBenchCase(argv[1], zones, form) << '\n';
            }
        }
    } catch (const std::exception& error) {
        std::cerr << "cff-bench-cases: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
