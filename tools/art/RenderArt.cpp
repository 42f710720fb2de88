// vireta-render: renders an SVG picture at a given size.
//
//   vireta-render <picture.svg> <output.png|output.jpg> <width> <height>
#include <cstdlib>
#include <iostream>

#include "SvgRender.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: vireta-render <picture.svg> <output.png|.jpg> <width> <height>\n";
        return 2;
    }
    const int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
    if (width <= 0 || height <= 0) {
        std::cerr << "vireta-render: bad size\n";
        return 2;
    }
    std::vector<unsigned char> rgba;
    if (!renderSvg(argv[1], width, height, rgba)) return 1;
    return writePicture(argv[2], rgba, width, height) ? 0 : 1;
}
