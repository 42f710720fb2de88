/*
 * Reads in binary mode so bytes arrive unchanged; a path that cannot be opened gives the empty
 * text.
 */
#include "WholeFile.h"

#include <fstream>
#include <sstream>

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
