/*
 * Passes the arguments after the program name and the standard streams on to cffwrite::run.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/cff-write-case/run.h"

int main(int argc, char** argv) {
    return cffwrite::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
