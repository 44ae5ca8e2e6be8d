/*
 * Paints ground, road, facade and effect pictures in memory and wraps them as textures. Each
 * painter computes a colour per pixel from the pixel's position, using smooth TileableNoise,
 * per-pixel Hash grain or plain geometry, and stores it as RGBA bytes. SnowyDirtImage and
 * SnowRoadSideImage instead repaint the finished result of another painter. No state is kept
 * between calls, so the same size and seed give the same bytes. The functions at the end run a
 * painter with its default arguments and set the texture's sampling flags.
 */
#include "engine/render/procedural_textures.h"

#include <stb/stb_perlin.h>

#include <algorithm>
#include <cmath>

namespace engine::textures {
namespace {

// Clamping first keeps the cast in range, so painters may overshoot 1; adding 0.5 rounds to
// nearest: 0.5 gives 127.5 + 0.5 = 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Pixels lie row by row, four bytes each. Nothing checks x and y here, so they must be inside the
// image.
void Put(ImageData& img, int x, int y, float r, float g, float b, float a = 1.0f) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4;
    img.rgba[i] = Byte(r);
    img.rgba[i + 1] = Byte(g);
    img.rgba[i + 2] = Byte(b);
    img.rgba[i + 3] = Byte(a);
}

// Sizes below 1 become 1, which keeps the painters' divisions by width and height finite. Painters
// must therefore loop over img.width and img.height, not over their own parameters. The fill is
// opaque white.
ImageData Blank(int w, int h) {
    ImageData img;
    img.width = std::max(1, w);
    img.height = std::max(1, h);
    img.rgba.assign(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4, 255);
    return img;
}

// A cheap per-pixel hash 0..1 for grain.
float Hash(int x, int y, uint32_t seed) {
    // Unsigned arithmetic, so the overflow wraps in a defined way; the same pixel and seed always
    // give the same value.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Keeps 24 bits, which a float holds exactly, and divides by 2^24 - 1, so both 0 and 1 can
    // occur.
    return static_cast<float>((h ^ (h >> 16)) & 0xffffffu) / 16777215.0f;
}

}  // namespace

float TileableNoise(float x, float y, int period, int octaves, uint32_t seed) {
    float sum = 0.0f, amplitude = 0.5f, norm = 0.0f;
    // stb_perlin wraps only at powers of two up to 256, so the period must be one; the clamp
    // limits the range but does not round to a power of two.
    int p = std::clamp(period, 1, 256);
    // The seed picks a slice through 3D noise. Seeds that differ by a multiple of 97 share a
    // slice, so layers meant to differ need offsets such as the small ones used below.
    const float z = static_cast<float>(seed % 97u) * 1.37f;
    // Octaves that would pass 256 cells are dropped: period 64 with 4 octaves runs 64, 128 and
    // 256, then stops.
    for (int o = 0; o < octaves && p <= 256; ++o) {
        sum += amplitude * stb_perlin_noise3(x * static_cast<float>(p), y * static_cast<float>(p), z, p, p, 0);
        norm += amplitude;
        amplitude *= 0.5f;
        p *= 2;
    }
    // Dividing by norm, the amplitudes really summed, keeps the contrast the same when octaves are
    // dropped. The 1.6 stretches it: a mean of 0.5 gives 0.9, and anything from 0.625 up clamps to
    // 1. With no octaves the result is mid-grey 0.5.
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
            // The weights add up to 1, so t stays in 0..1 and the colour ramps below keep to their
            // ranges.
            const float t = 0.55f * patches + 0.3f * detail + 0.15f * blade;
            // Zero until the noise passes 0.62, then full at about 0.95, so dry spots stay
            // isolated. They add more red than green, which turns the grass yellowish.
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
            // The extra 0.1 makes a pebble's rim a visible step: the lift jumps to 0.1 at the
            // threshold and reaches 0.45 at full noise.
            if (pebbles > 0.72f) t += 0.35f * (pebbles - 0.72f) / 0.28f + 0.1f;
            Put(img, x, y, 0.36f + 0.22f * t, 0.27f + 0.17f * t, 0.18f + 0.11f * t);
        }
    return img;
}

ImageData RoadImage(int width, int height, uint32_t seed) {
    ImageData img = Blank(width, height);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // Sampling at pixel centres makes the left and right halves mirror each other, so the
            // lines and tracks come out equally wide on both sides.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(img.width);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(img.height);
            const float n = TileableNoise(u, v, 16, 3, seed);
            const float grain = Hash(x, y, seed);
            // Folding u twice about the middle gives two bands from one test, centred on u = 0.25
            // and 0.75 and 0.12 wide.
            const float wear = std::fabs(std::fabs(u - 0.5f) - 0.25f) < 0.06f ? 0.03f : 0.0f;  // wheel tracks
            float grey = 0.20f + 0.07f * n + 0.06f * grain - wear;
            float r = grey, g = grey, b = grey * 1.03f;
            // At 256 pixels wide these are columns 9 to 14 and their mirror, 241 to 246. Narrower
            // images may lose the lines between pixel centres.
            const bool edge = (u > 0.035f && u < 0.06f) || (u > 0.94f && u < 0.965f);
            // Paint covers the first 55% of the height and the rest is the gap, so repeating the
            // picture along v makes the dashes.
            const bool centre = std::fabs(u - 0.5f) < 0.012f && v < 0.55f;
            // Paint replaces the asphalt colour outright, wear included; only the grain still
            // shows through.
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

// The colour is white even where alpha is 0, so filtering at the rim blends in no dark fringe.
ImageData SoftDotImage(int size) {
    ImageData img = Blank(size, size);
    const float half = static_cast<float>(img.width) * 0.5f;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - half) / half, dy = (static_cast<float>(y) + 0.5f - half) / half;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            // A smoothstep of the distance: flat at the centre and at the rim, 0.5 halfway out.
            // Corners lie beyond distance 1 and clamp to alpha 0.
            Put(img, x, y, 1, 1, 1, a * a * (3.0f - 2.0f * a));
        }
    return img;
}

ImageData SnowImage(int size, uint32_t seed) {
    ImageData img = Blank(size, size);
    const float inv = 1.0f / static_cast<float>(img.width);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const float u = static_cast<float>(x) * inv, v = static_cast<float>(y) * inv;
            const float drifts = TileableNoise(u, v, 4, 3, seed);
            const float detail = TileableNoise(u, v, 32, 2, seed + 5);
            const float t = 0.6f * drifts + 0.4f * detail;
            // About 1.5% of pixels pass the threshold.
            const float sparkle = Hash(x, y, seed) > 0.985f ? 0.08f : 0.0f;
            const float l = 0.84f + 0.12f * t + sparkle;
            // Blue is scaled highest for a cold tint; with sparkle, l can reach 1.04, and Byte
            // clips the excess.
            Put(img, x, y, l * 0.95f, l * 0.97f, l * 1.02f);
        }
    return img;
}

ImageData SnowyDirtImage(int size, uint32_t seed) {
    // Trodden and wind-shaded snow for the verges: the same snow in slow blue-grey drifts, with
    // only a few flecks of grit, so that it never reads as stains on the white.
    ImageData img = SnowImage(size, seed + 1);
    const float inv = 1.0f / static_cast<float>(img.width);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const float u = static_cast<float>(x) * inv, v = static_cast<float>(y) * inv;
            const float shade = TileableNoise(u, v, 4, 3, seed + 3);
            const float ruts = TileableNoise(u, v, 16, 2, seed + 4);
            const float grit = Hash(x, y, seed + 2) > 0.992f ? 0.18f : 0.0f;
            // Without grit dim runs from 0.80 to 0.97, so this pass only darkens the snow; grit
            // hits about 0.8% of pixels.
            const float dim = 0.80f + 0.12f * shade + 0.05f * ruts - grit;
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4;
            const float gain[3] = {dim * 0.96f, dim * 0.98f, std::min(1.0f, dim * 1.03f)};  // shade goes blue
            // Reads each stored byte back and scales it in place, so this must run once per pixel.
            // Alpha is left alone.
            for (size_t c = 0; c < 3; ++c) img.rgba[i + c] = Byte(static_cast<float>(img.rgba[i + c]) / 255.0f * gain[c]);
        }
    return img;
}

ImageData SnowRoadImage(int width, int height, uint32_t seed) {
    // A ploughed road: dark wet asphalt, the wheel tracks worn lighter and drier, a crust of
    // slush along the crown and snow banked up at both edges.
    ImageData img = Blank(width, height);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(img.width);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(img.height);
            const float n = TileableNoise(u, v, 16, 3, seed);
            // A quarter of u stretches the pattern fourfold across the road, leaving two broad
            // cells across against eight along it. Only v still wraps; the snow banks cover the
            // side edges.
            const float streaks = TileableNoise(u * 0.25f, v, 8, 2, seed + 1);
            const float grain = Hash(x, y, seed);
            const float across = std::fabs(u - 0.5f);
            float grey = 0.13f + 0.05f * n + 0.04f * grain;  // wet asphalt
            // Peaks at 1 on the track's centre line and falls to 0 at 0.07 to either side.
            const float track = 1.0f - std::clamp(std::fabs(across - 0.25f) / 0.07f, 0.0f, 1.0f);
            grey += 0.11f * track * (0.7f + 0.3f * streaks);
            float r = grey, g = grey, b = grey * 1.04f;
            // Two factors: nearness to the crown, gone 0.05 from the middle, and streaks above
            // 0.35, so the slush lies in broken patches.
            const float slush = std::clamp((0.05f - across) / 0.05f, 0.0f, 1.0f) * std::clamp((streaks - 0.35f) * 3.0f, 0.0f, 1.0f);
            // With n at 0.5 the bank starts 0.40 from the middle and is solid by about 0.483. The
            // noise shifts that line by up to 0.025 either way, giving a ragged edge.
            const float bank = std::clamp((across - 0.40f) * 12.0f + (n - 0.5f) * 0.6f, 0.0f, 1.0f);
            const float white = std::max(slush * 0.6f, bank);
            const float snow = 0.78f + 0.12f * n;
            // Blends from asphalt towards snow by white; slush stops at 0.6, so the road still
            // shows through it.
            r += (snow * 0.95f - r) * white;
            g += (snow * 0.97f - g) * white;
            b += (snow * 1.02f - b) * white;
            Put(img, x, y, r, g, b);
        }
    return img;
}

ImageData RoadSideImage(int width, int height, uint32_t seed) {
    ImageData img = Blank(width, height);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(img.width);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(img.height);
            const float stones = v * 12.0f;  // about a metre a stone along a 12 m road period
            // Distance to the nearest whole number marks both sides of a joint, so the one at v =
            // 0 continues across the seam at v = 1.
            const float joint = std::fabs(stones - std::round(stones)) < 0.04f ? 0.12f : 0.0f;
            const float rim = std::fabs(u - 0.5f) > 0.42f ? 0.1f : 0.0f;  // the edges in shade
            const float n = TileableNoise(u, v, 16, 2, seed);
            const float grey = 0.62f + 0.1f * n + 0.05f * Hash(x, y, seed) - joint - rim;
            Put(img, x, y, grey, grey, grey * 0.98f);
        }
    return img;
}

ImageData SnowRoadSideImage(int width, int height, uint32_t seed) {
    ImageData img = RoadSideImage(width, height, seed);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(img.width);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(img.height);
            // Bare kerb where the noise is below 0.3, full snow from about 0.63, a mix between.
            const float cover = std::clamp((TileableNoise(u, v, 8, 3, seed + 2) - 0.3f) * 3.0f, 0.0f, 1.0f);
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4;
            const float white = 0.86f + 0.08f * Hash(x, y, seed + 1);
            for (size_t c = 0; c < 3; ++c) {
                const float kerb = static_cast<float>(img.rgba[i + c]) / 255.0f;
                // Blends the stored kerb byte towards white by cover, so joints and shaded rims
                // fade under deeper snow.
                img.rgba[i + c] = Byte(kerb + (white * (c == 2 ? 1.03f : 1.0f) - kerb) * cover);
            }
        }
    return img;
}

ImageData PavementImage(int size, uint32_t seed) {
    ImageData img = Blank(size, size);
    const float inv = 1.0f / static_cast<float>(img.width);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const float u = static_cast<float>(x) * inv, v = static_cast<float>(y) * inv;
            const float su = u * 4.0f, sv = v * 4.0f;
            // Joints sit at the start of each slab in both directions: at 256 pixels a slab is 64
            // wide and its first two pixels are joint.
            const bool joint = su - std::floor(su) < 0.03f || sv - std::floor(sv) < 0.03f;
            // Each slab its own shade.
            const float slab = Hash(static_cast<int>(su), static_cast<int>(sv), seed);
            const float n = TileableNoise(u, v, 16, 3, seed + 1);
            float grey = 0.55f + 0.06f * slab + 0.08f * n + 0.04f * Hash(x, y, seed);
            if (joint) grey -= 0.14f;
            Put(img, x, y, grey * 1.02f, grey, grey * 0.96f);
        }
    return img;
}

ImageData FacadeImage(int size, uint32_t seed) {
    ImageData img = Blank(size, size);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(img.width);
            // Rows from the top: v = 1 at the top row, as a face's uvs run upwards.
            const float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(img.height);
            // Pane and sill share the limit v = 0.3, which belongs to the sill, so no wall shows
            // between them.
            const bool glass = u > 0.16f && u < 0.84f && v > 0.3f && v < 0.82f;
            const bool sill = u > 0.12f && u < 0.88f && v > 0.25f && v <= 0.3f;
            const float grain = 0.04f * Hash(x, y, seed);
            if (glass) {
                // Sky reflected towards the top of each pane.
                const float sheen = 0.1f + 0.2f * (v - 0.3f) / 0.52f;
                // Applied only inside the glass, as a darker bar down the middle that splits the
                // pane in two.
                const float mullion = std::fabs(u - 0.5f) < 0.025f ? -0.08f : 0.0f;
                Put(img, x, y, 0.16f + sheen * 0.6f + mullion, 0.22f + sheen * 0.8f + mullion, 0.30f + sheen + mullion);
            } else {
                const float l = (sill ? 0.78f : 0.95f) - grain;
                Put(img, x, y, l, l, l);
            }
        }
    return img;
}

ImageData SnowyPineImage(int size, uint32_t seed) {
    ImageData img = Blank(size, size);
    const float inv = 1.0f / static_cast<float>(img.width);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const float u = static_cast<float>(x) * inv, v = static_cast<float>(y) * inv;
            const float n = TileableNoise(u, v, 8, 3, seed);
            // Snow lies on the upper part of the tier and in streaks down the branches.
            const float streak = TileableNoise(u, 0.0f, 16, 2, seed + 3);
            // The snow line sits at 0.32, moved up to 0.08 by noise. Streaks vary with u alone, so
            // they run straight down: n = 0.5 with streak 0.8 puts the line at 0.445.
            const float line = 0.32f + 0.16f * (n - 0.5f) + (streak > 0.6f ? 0.25f * (streak - 0.6f) / 0.4f : 0.0f);
            // The second test adds a broken band of snow near the rim, only where the noise is
            // high.
            const bool snow = v < line || (v > 0.6f && v < 0.66f && n > 0.55f);
            if (snow) {
                const float l = 0.86f + 0.1f * n;
                Put(img, x, y, l * 0.95f, l * 0.97f, l * 1.02f);
            } else {
                const float g = 0.7f + 0.5f * n + 0.2f * Hash(x, y, seed);
                Put(img, x, y, 0.07f * g, 0.20f * g, 0.12f * g);
            }
        }
    return img;
}

// Takes the image by value and moves it on, so passing a temporary copies no pixels.
std::shared_ptr<Texture> MakeGroundTexture(ImageData image) {
    auto t = Texture::Create(std::move(image));
    t->repeat = true;
    t->mipmaps = true;
    t->linearFilter = true;
    return t;
}

// Each of these calls paints its picture again; nothing is cached here, so keep and share the
// returned pointer.
std::shared_ptr<Texture> Grass() { return MakeGroundTexture(GrassImage()); }
std::shared_ptr<Texture> Dirt() { return MakeGroundTexture(DirtImage()); }
std::shared_ptr<Texture> Road() { return MakeGroundTexture(RoadImage()); }
std::shared_ptr<Texture> Snow() { return MakeGroundTexture(SnowImage()); }
std::shared_ptr<Texture> SnowyDirt() { return MakeGroundTexture(SnowyDirtImage()); }
std::shared_ptr<Texture> SnowRoad() { return MakeGroundTexture(SnowRoadImage()); }
std::shared_ptr<Texture> RoadSide() { return MakeGroundTexture(RoadSideImage()); }
std::shared_ptr<Texture> SnowRoadSide() { return MakeGroundTexture(SnowRoadSideImage()); }
std::shared_ptr<Texture> Pavement() { return MakeGroundTexture(PavementImage()); }
std::shared_ptr<Texture> Facade() { return MakeGroundTexture(FacadeImage()); }
std::shared_ptr<Texture> SnowyPine() { return MakeGroundTexture(SnowyPineImage()); }
// Skips MakeGroundTexture because a single dot is not meant to tile; repeat and filtering keep the
// Texture defaults.
std::shared_ptr<Texture> SoftDot() {
    auto t = Texture::Create(SoftDotImage());
    t->mipmaps = true;
    return t;
}

}  // namespace engine::textures
