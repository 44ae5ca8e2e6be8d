#pragma once
// Pixels in memory: 8-bit RGBA, rows from the top, no padding.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width × height × 4 bytes

    bool Valid() const {
        return width > 0 && height > 0 && rgba.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4u;
    }
    static ImageData Solid(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        ImageData image{width, height, {}};
        image.rgba.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
        for (int i = 0; i < width * height; ++i) image.rgba.insert(image.rgba.end(), {r, g, b, a});
        return image;
    }
};

}  // namespace engine
