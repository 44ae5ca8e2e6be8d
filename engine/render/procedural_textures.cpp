#include "engine/render/procedural_textures.h"

#include <stb/stb_perlin.h>

#include <algorithm>
#include <cmath>

namespace engine::textures {
namespace {

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

void Put(ImageData& img, int x, int y, float r, float g, float b, float a = 1.0f) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4;
    img.rgba[i] = Byte(r);
    img.rgba[i + 1] = Byte(g);
    img.rgba[i + 2] = Byte(b);
    img.rgba[i + 3] = Byte(a);
}

ImageData Blank(int w, int h) {
    ImageData img;
    img.width = std::max(1, w);
    img.height = std::max(1, h);
    img.rgba.assign(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4, 255);
    return img;
}

// A cheap per-pixel hash 0..1 for grain.
float Hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffffu) / 16777215.0f;
}

}  // namespace

float TileableNoise(float x, float y, int period, int octaves, uint32_t seed) {
    float sum = 0.0f, amplitude = 0.5f, norm = 0.0f;
    int p = std::clamp(period, 1, 256);
    const float z = static_cast<float>(seed % 97u) * 1.37f;
    for (int o = 0; o < octaves && p <= 256; ++o) {
        sum += amplitude * stb_perlin_noise3(x * static_cast<float>(p), y * static_cast<float>(p), z, p, p, 0);
        norm += amplitude;
        amplitude *= 0.5f;
        p *= 2;
    }
    return norm > 0.0f ? std::clamp(0.5f + 0.5f * sum / norm * 1.6f, 0.0f, 1.0f) : 0.5f;
}

ImageData GrassImage(int size, uint32_t seed) {
    ImageData img = Blank(size, size);
    const float inv = 1.0f / static_cast<float>(img.width);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const float u = static_cast<float>(x) * inv, v = static_cast<float>(y) * inv;
            const float patches = TileableNoise(u, v, 4, 3, seed);
            const float detail = TileableNoise(u, v, 32, 2, seed + 7);
            const float blade = Hash(x, y, seed);
            const float t = 0.55f * patches + 0.3f * detail + 0.15f * blade;
            const float dry = std::clamp((TileableNoise(u, v, 8, 2, seed + 3) - 0.62f) * 3.0f, 0.0f, 1.0f);
            float r = 0.20f + 0.16f * t, g = 0.38f + 0.22f * t, b = 0.12f + 0.08f * t;
            r += dry * 0.14f;
            g += dry * 0.05f;
            Put(img, x, y, r, g, b);
        }
    return img;
}

ImageData DirtImage(int size, uint32_t seed) {
    ImageData img = Blank(size, size);
    const float inv = 1.0f / static_cast<float>(img.width);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const float u = static_cast<float>(x) * inv, v = static_cast<float>(y) * inv;
            const float base = TileableNoise(u, v, 8, 4, seed);
            const float pebbles = TileableNoise(u, v, 64, 1, seed + 11);
            const float grain = Hash(x, y, seed);
            float t = 0.6f * base + 0.25f * grain;
            if (pebbles > 0.72f) t += 0.35f * (pebbles - 0.72f) / 0.28f + 0.1f;
            Put(img, x, y, 0.36f + 0.22f * t, 0.27f + 0.17f * t, 0.18f + 0.11f * t);
        }
    return img;
}

ImageData RoadImage(int width, int height, uint32_t seed) {
    ImageData img = Blank(width, height);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(img.width);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(img.height);
            const float n = TileableNoise(u, v, 16, 3, seed);
            const float grain = Hash(x, y, seed);
            const float wear = std::fabs(std::fabs(u - 0.5f) - 0.25f) < 0.06f ? 0.03f : 0.0f;  // wheel tracks
            float grey = 0.20f + 0.07f * n + 0.06f * grain - wear;
            float r = grey, g = grey, b = grey * 1.03f;
            const bool edge = (u > 0.035f && u < 0.06f) || (u > 0.94f && u < 0.965f);
            const bool centre = std::fabs(u - 0.5f) < 0.012f && v < 0.55f;
            if (edge || centre) {
                const float paint = 0.82f + 0.1f * grain;
                r = paint;
                g = paint;
                b = paint * 0.96f;
            }
            Put(img, x, y, r, g, b);
        }
    return img;
}

ImageData SoftDotImage(int size) {
    ImageData img = Blank(size, size);
    const float half = static_cast<float>(img.width) * 0.5f;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - half) / half, dy = (static_cast<float>(y) + 0.5f - half) / half;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            Put(img, x, y, 1, 1, 1, a * a * (3.0f - 2.0f * a));
        }
    return img;
}

std::shared_ptr<Texture> MakeGroundTexture(ImageData image) {
    auto t = Texture::Create(std::move(image));
    t->repeat = true;
    t->mipmaps = true;
    t->linearFilter = true;
    return t;
}

std::shared_ptr<Texture> Grass() { return MakeGroundTexture(GrassImage()); }
std::shared_ptr<Texture> Dirt() { return MakeGroundTexture(DirtImage()); }
std::shared_ptr<Texture> Road() { return MakeGroundTexture(RoadImage()); }
std::shared_ptr<Texture> SoftDot() {
    auto t = Texture::Create(SoftDotImage());
    t->mipmaps = true;
    return t;
}

}  // namespace engine::textures
