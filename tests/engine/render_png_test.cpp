// PNG files through libpng: what is written reads back the same; bad input is refused.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "engine/render/png_file.h"
#include "support/temp_dir.h"

namespace {

TEST(RenderPngTest, PixelsSurviveAWriteAndARead) {
    test::TempDir dir;
    // 3 by 2 pixels at four bytes each need 24 bytes. Unequal sides would expose swapped width and
    // height.
    engine::ImageData image{3, 2, {}};
    // The alpha values differ, and one fully transparent pixel still has blue at 255, so dropping
    // alpha or multiplying colour by it would change the bytes.
    image.rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 255, 200, 100, 50, 255, 1, 2, 3, 4};
    ASSERT_TRUE(engine::WritePng(dir.Path() / "a.png", image));
    std::string error;
    auto back = engine::ReadPng(dir.Path() / "a.png", &error);
    ASSERT_TRUE(back.has_value()) << error;
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->rgba, image.rgba);
}

TEST(RenderPngTest, BadImagesAndFilesAreRefused) {
    test::TempDir dir;
    engine::LogCapture log;
    // A 4 by 4 image needs 64 bytes and this one has 10, so it must be refused before its rows are
    // read past the end.
    engine::ImageData broken{4, 4, std::vector<uint8_t>(10)};
    EXPECT_FALSE(engine::WritePng(dir.Path() / "b.png", broken));
    // The picture itself is valid here; the write fails because the folder does not exist.
    EXPECT_FALSE(engine::WritePng(dir.Path() / "no" / "such" / "c.png", engine::ImageData::Solid(2, 2, 1, 2, 3)));
    // One line for each failed write, counted before any read is tried.
    EXPECT_EQ(log.Lines().size(), 2u);
    std::ofstream(dir.Path() / "text.png") << "not a picture";
    std::string error;
    EXPECT_FALSE(engine::ReadPng(dir.Path() / "text.png", &error).has_value());
    EXPECT_FALSE(error.empty());
    // The error argument may be left out.
    EXPECT_FALSE(engine::ReadPng(dir.Path() / "missing.png").has_value());
}

}  // namespace
