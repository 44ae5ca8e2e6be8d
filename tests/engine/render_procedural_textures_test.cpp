// Pictures made by code: the right size, opaque where they are ground, and reading as what they
// stand for (snow brighter than dirt, glass darker than wall, a white tip on a dark pine).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/render/procedural_textures.h"

namespace {

using engine::ImageData;
namespace tx = engine::textures;

// The pictures are judged by measured brightness rather than by exact texels, so a pattern may
// change as long as it still reads the same. Brightness averages red, green and blue of one texel
// into 0 to 1, ignoring alpha and not checking its coordinates, and MeanBrightness averages that
// over a whole picture. The tests generate small pictures and compare these values with fixed
// limits or with each other; size and opacity are checked from a table of cases.
float Brightness(const ImageData& img, int x, int y) {
    // Rows follow one another with four bytes per texel: in a picture 64 wide, texel (20, 32)
    // starts at (32 * 64 + 20) * 4 = 8272.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4;
    return (img.rgba[i] + img.rgba[i + 1] + img.rgba[i + 2]) / (3.0f * 255.0f);
}

// Needs a picture with at least one texel, since the sum is divided by the texel count.
float MeanBrightness(const ImageData& img) {
    double sum = 0.0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) sum += Brightness(img, x, y);
    return static_cast<float>(sum / (img.width * img.height));
}

struct ImageCase {
    const char* name;
    // Held as a function so that each picture is generated inside the loop, under its own case
    // name.
    std::function<ImageData()> make;
    int width, height;
};

TEST(ProceduralTexturesTest, EveryGroundAndRoadPictureHasItsSizeAndIsOpaque) {
    const ImageCase cases[] = {
        {"snow", [] { return tx::SnowImage(64); }, 64, 64},
        {"snowy dirt", [] { return tx::SnowyDirtImage(64); }, 64, 64},
        {"snow road", [] { return tx::SnowRoadImage(64, 32); }, 64, 32},
        {"road side", [] { return tx::RoadSideImage(16, 128); }, 16, 128},
        {"snow road side", [] { return tx::SnowRoadSideImage(16, 128); }, 16, 128},
        {"pavement", [] { return tx::PavementImage(64); }, 64, 64},
        {"facade", [] { return tx::FacadeImage(32); }, 32, 32},
        {"snowy pine", [] { return tx::SnowyPineImage(32); }, 32, 32},
    };
    for (const auto& c : cases) {
        const ImageData img = c.make();
        ASSERT_TRUE(img.Valid()) << c.name;
        EXPECT_EQ(img.width, c.width) << c.name;
        EXPECT_EQ(img.height, c.height) << c.name;
        // Alpha is every fourth byte, starting at index 3. The assert stops at the first bad texel
        // instead of reporting thousands.
        for (size_t i = 3; i < img.rgba.size(); i += 4) ASSERT_EQ(img.rgba[i], 255) << c.name;
    }
}

TEST(ProceduralTexturesTest, WinterPicturesReadWhiterThanTheirSummerOnes) {
    const float snow = MeanBrightness(tx::SnowImage(64)), snowyDirt = MeanBrightness(tx::SnowyDirtImage(64));
    const float dirt = MeanBrightness(tx::DirtImage(64)), grass = MeanBrightness(tx::GrassImage(64));
    EXPECT_GT(snow, 0.8f);
    EXPECT_GT(snow, snowyDirt);
    EXPECT_GT(snowyDirt, dirt) << "the snow patches show";
    EXPECT_GT(snow, grass + 0.3f);
    // A ploughed road stays dark asphalt, far darker than the snow beside it, its banks white.
    const ImageData ploughed = tx::SnowRoadImage(64, 64);
    EXPECT_LT(MeanBrightness(ploughed), snow - 0.35f);
    float middle = 0.0f, edges = 0.0f;
    for (int y = 0; y < 64; ++y) {
        // Columns 20 and 43 mirror each other across the 64 texel width, as 0 and 63 do, so both
        // sides of the road count equally.
        middle += Brightness(ploughed, 20, y) + Brightness(ploughed, 43, y);
        edges += Brightness(ploughed, 0, y) + Brightness(ploughed, 63, y);
    }
    // Each sum holds 128 samples, two columns of 64 rows, so the margin of 0.3 * 128 = 38.4 means
    // the edges are on average 0.3 brighter.
    EXPECT_GT(edges, middle + 0.3f * 128.0f) << "snow banked at both edges";
    EXPECT_GT(MeanBrightness(tx::SnowRoadSideImage(16, 64)), MeanBrightness(tx::RoadSideImage(16, 64)));
}

TEST(ProceduralTexturesTest, FacadeCornerIsWallAndItsMiddleIsGlass) {
    const ImageData img = tx::FacadeImage(64);
    // The corner texels are what a building's roof face reads.
    for (const auto& corner : {std::pair{0, 0}, std::pair{63, 0}, std::pair{0, 63}, std::pair{63, 63}})
        EXPECT_GT(Brightness(img, corner.first, corner.second), 0.85f) << corner.first << "," << corner.second;
    EXPECT_LT(Brightness(img, 20, 32), 0.5f);
}

TEST(ProceduralTexturesTest, PineTipIsSnowAndItsRimIsNeedles) {
    const ImageData img = tx::SnowyPineImage(64);
    float tip = 0.0f, rim = 0.0f;
    for (int x = 0; x < img.width; ++x) {
        // Row 1 is taken as the tip and the last row but one as the rim; each is summed across the
        // full width and divided by it below.
        tip += Brightness(img, x, 1);
        rim += Brightness(img, x, img.height - 2);
    }
    EXPECT_GT(tip / static_cast<float>(img.width), 0.8f);
    EXPECT_LT(rim / static_cast<float>(img.width), 0.35f);
}

}  // namespace
