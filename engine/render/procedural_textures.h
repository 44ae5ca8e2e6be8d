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
// Snow: blue-white drifts with faint sparkle.
ImageData SnowImage(int size = 256, uint32_t seed = 4);
// Trodden, wind-shaded snow for verges: slow blue-grey variation of SnowImage, a fleck of grit.
ImageData SnowyDirtImage(int size = 256, uint32_t seed = 5);
// A ploughed road: dark wet asphalt, lighter worn wheel tracks, slush along the crown and snow
// banked at both edges; no paint shows.
ImageData SnowRoadImage(int width = 256, int height = 256, uint32_t seed = 6);
// A kerb strip: u across (the same read from either edge), v along one road texture period;
// concrete kerb stones with their joints.
ImageData RoadSideImage(int width = 32, int height = 256, uint32_t seed = 7);
// A kerb buried in a snow bank, grey showing through.
ImageData SnowRoadSideImage(int width = 32, int height = 256, uint32_t seed = 8);
// Paving slabs (city ground), one tile = four slabs across.
ImageData PavementImage(int size = 256, uint32_t seed = 9);
// One window bay of one floor of a facade: white wall (a material colour tints it) around a
// dark glass pane; the corner texel (0, 0) is wall, for faces that should read as plain wall.
ImageData FacadeImage(int size = 64, uint32_t seed = 10);
// A pine tier seen from the side: v = 0 at its tip, 1 at its rim; snow on the tip and in
// streaks, dark needles below.
ImageData SnowyPineImage(int size = 128, uint32_t seed = 11);

std::shared_ptr<Texture> MakeGroundTexture(ImageData image);  // repeat + mipmaps + linear
std::shared_ptr<Texture> Grass();
std::shared_ptr<Texture> Dirt();
std::shared_ptr<Texture> Road();
std::shared_ptr<Texture> SoftDot();
std::shared_ptr<Texture> Snow();
std::shared_ptr<Texture> SnowyDirt();
std::shared_ptr<Texture> SnowRoad();
std::shared_ptr<Texture> RoadSide();
std::shared_ptr<Texture> SnowRoadSide();
std::shared_ptr<Texture> Pavement();
std::shared_ptr<Texture> Facade();
std::shared_ptr<Texture> SnowyPine();

}  // namespace engine::textures
