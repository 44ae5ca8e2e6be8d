// colour-sim IN.png OUT.png: writes IN as a deuteranope sees it (see colour_vision.h).
#include <cstdio>
#include <string>

#include "engine/render/png_file.h"
#include "tools/colour-sim/colour_vision.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: colour-sim IN.png OUT.png\n"
                             "  writes IN as seen with deuteranopia (Machado et al. 2009, severity 1.0)\n");
        return 2;
    }
    std::string error;
    auto image = engine::ReadPng(argv[1], &error);
    if (!image) {
        std::fprintf(stderr, "colour-sim: cannot read %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    coloursim::SimulateDeuteranopia(*image);
    if (!engine::WritePng(argv[2], *image)) {
        std::fprintf(stderr, "colour-sim: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
