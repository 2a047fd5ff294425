#include <exception>
#include <iostream>
#include <string>

#include "tests/host-standin/RecordBuild.h"

// Builds the model of a case file through a plug-in module and prints what
// happened, one line each, for a test that runs it under another library path.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: standin_record_build MODULE CASE-FILE\n";
        return 2;
    }
    try {
        for (const std::string& line : cfftest::toLines(cfftest::recordBuild(argv[1], argv[2]))) {
            std::cout << line << '\n';
        }
    } catch (const std::exception& error) {
        std::cerr << "standin_record_build: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
