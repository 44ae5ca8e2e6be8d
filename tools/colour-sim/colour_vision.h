#pragma once
// How a picture looks to a deuteranope (no working green cones): the colour matrix of Machado,
// Oliveira and Fernandes (2009) at severity 1.0, applied to linear RGB. For checking screenshots;
// the game itself never filters what it draws.
#include "engine/render/image_data.h"

namespace coloursim {

struct Rgb {
    float r = 0.0f, g = 0.0f, b = 0.0f;
};

// sRGB transfer function and its inverse; both take and give 0..1.
float SrgbToLinear(float encoded);
float LinearToSrgb(float linear);

// The simulated colour of a linear RGB colour, clamped to 0..1. Cost: 9 multiplications.
Rgb SimulateDeuteranopia(Rgb linear);

// The same over every pixel of `image` (8-bit sRGB), in place; alpha is kept. An invalid image is
// left alone (with one log line). Cost O(pixels).
void SimulateDeuteranopia(engine::ImageData& image);

// `left` and `right` next to each other, top-aligned, the rest transparent black; an invalid
// input gives an invalid picture. Cost O(pixels).
engine::ImageData SideBySide(const engine::ImageData& left, const engine::ImageData& right);

}  // namespace coloursim
