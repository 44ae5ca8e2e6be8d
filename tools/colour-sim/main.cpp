// colour-sim IN.png OUT.png [--beside]: writes IN as a deuteranope sees it (see colour_vision.h);
// with --beside, OUT holds IN on the left and the simulation on the right.
#include <cstdio>
#include <string>

#include "engine/render/png_file.h"
#include "tools/colour-sim/colour_vision.h"

int main(int argc, char** argv) {
    const bool beside = argc == 4 && std::string(argv[3]) == "--beside";
    if (argc != 3 && !beside) {
        std::fprintf(stderr, "usage: colour-sim IN.png OUT.png [--beside]\n"
                             "  writes IN as seen with deuteranopia (Machado et al. 2009, severity 1.0);\n"
                             "  --beside: the original on the left, the simulation on the right\n");
        return 2;
    }
    std::string error;
    auto image = engine::ReadPng(argv[1], &error);
    if (!image) {
        std::fprintf(stderr, "colour-sim: cannot read %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    engine::ImageData seen = *image;
    coloursim::SimulateDeuteranopia(seen);
    if (!engine::WritePng(argv[2], beside ? coloursim::SideBySide(*image, seen) : seen)) {
        std::fprintf(stderr, "colour-sim: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
