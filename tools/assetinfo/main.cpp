/*
 * Passes the arguments after the program name to assetinfo::run and exits with its result.
 */
#include "AssetInfo.h"

#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return assetinfo::run(args, std::cout, std::cerr);
}
