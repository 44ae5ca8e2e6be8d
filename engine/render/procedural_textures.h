#pragma once
// Ground and effect pictures made by code (the game ships no image files). Ground textures
// tile seamlessly and come with repeat and mipmaps on.
#include <cstdint>
#include <memory>

#include "engine/render/image_data.h"
#include "engine/render/texture.h"

namespace engine::textures {

// Tileable fractal noise 0..1 at (x, y) in 0..1 with `period` cells across (a power of two up
// to 256) and `octaves` doublings. Cost O(octaves).
float TileableNoise(float x, float y, int period, int octaves, uint32_t seed);

// Grass: mottled greens with blades of lighter and darker tone. `size` pixels square.
ImageData GrassImage(int size = 256, uint32_t seed = 1);
// Dirt: brown earth with pebbles.
ImageData DirtImage(int size = 256, uint32_t seed = 2);
// Asphalt across a two-lane road: u across (kerb to kerb), v along one dash period; white edge
// lines and a dashed centre line.
ImageData RoadImage(int width = 256, int height = 256, uint32_t seed = 3);
// A soft round dot, white with alpha falling off to the rim (smoke, dust).
ImageData SoftDotImage(int size = 64);

std::shared_ptr<Texture> MakeGroundTexture(ImageData image);  // repeat + mipmaps + linear
std::shared_ptr<Texture> Grass();
std::shared_ptr<Texture> Dirt();
std::shared_ptr<Texture> Road();
std::shared_ptr<Texture> SoftDot();

}  // namespace engine::textures
