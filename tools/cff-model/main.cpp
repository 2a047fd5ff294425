#include <iostream>
#include <string>
#include <vector>

#include "tools/cff-model/run.h"

int main(int argc, char** argv) {
    return cffmodel::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
