// Decoding pictures from the network: PNG and JPEG by their first bytes, the size limits checked
// from the header, and damaged files failing instead of ending the game.
#include <gtest/gtest.h>

#include <string>

#include "packages/net/picture_decode.h"
#include "support/pictures.h"

namespace {

// Encodes small gradient pictures in memory, hands the bytes to the sniffer and the decoder, and
// checks the format, the size and a few chosen pixels of what comes back. Good input comes first,
// then a table of damaged or oversized input, made by altering a good encoding or by writing a
// short string. The last test passes its own limits, where the others rely on the default ones.
// Every test builds its own pictures, so they can run in any order.
TEST(PictureDecode, SniffsByMagicBytesNotByName) {
    EXPECT_EQ(net::SniffPicture(test::EncodePng(test::Gradient(2, 2))), net::PictureFormat::Png);
    EXPECT_EQ(net::SniffPicture(test::EncodeJpeg(test::Gradient(2, 2))), net::PictureFormat::Jpeg);
    EXPECT_EQ(net::SniffPicture("GIF89a......"), net::PictureFormat::Unknown);
    EXPECT_EQ(net::SniffPicture("\x89PN"), net::PictureFormat::Unknown);  // too short to tell
    EXPECT_EQ(net::SniffPicture(""), net::PictureFormat::Unknown);
}

TEST(PictureDecode, PngOfEveryLayoutBecomesRgba) {
    const engine::ImageData source = test::Gradient(17, 9);
    for (png_uint_32 format : {png_uint_32{PNG_FORMAT_RGBA}, png_uint_32{PNG_FORMAT_RGB}, png_uint_32{PNG_FORMAT_GRAY}}) {
        SCOPED_TRACE(format);
        std::string error;
        const std::optional<engine::ImageData> image = net::DecodePicture(test::EncodePng(source, format), error);
        ASSERT_TRUE(image) << error;
        ASSERT_TRUE(image->Valid());
        EXPECT_EQ(image->width, 17);
        EXPECT_EQ(image->height, 9);
        // 17 x 9 pixels of 4 bytes make 612, so the last pixel starts at byte 608 and its alpha is
        // byte 611.
        const size_t last = image->rgba.size() - 4;
        EXPECT_EQ(image->rgba[last], 255);      // red (or grey) at the right edge
        EXPECT_EQ(image->rgba[last + 3], 255);  // opaque
        if (format != PNG_FORMAT_GRAY) {
            EXPECT_EQ(image->rgba[last + 1], 255);  // green at the bottom
            EXPECT_EQ(image->rgba[2], 96);
        }
    }
}

TEST(PictureDecode, JpegInColourAndGreyBecomesRgba) {
    for (bool grey : {false, true}) {
        SCOPED_TRACE(grey);
        std::string error;
        // JPEG works in blocks of 8 x 8, and 33 x 20 fills neither direction evenly, so the
        // padding of the last blocks has to be cut away.
        const std::optional<engine::ImageData> image = net::DecodePicture(test::EncodeJpeg(test::Gradient(33, 20), grey), error);
        ASSERT_TRUE(image) << error;
        ASSERT_TRUE(image->Valid());
        EXPECT_EQ(image->width, 33);
        EXPECT_EQ(image->height, 20);
        EXPECT_EQ(image->rgba[3], 255);
        EXPECT_NEAR(image->rgba[image->rgba.size() - 4], 255, 12);  // lossy, but close
    }
}

struct BrokenCase {
    const char* name;
    std::string bytes;
    const char* errorHas;
};

std::string Truncated(std::string bytes, size_t keep) {
    bytes.resize(keep);
    return bytes;
}

// The XOR value is not zero, so the byte always changes; the index must lie inside the string.
std::string WithFlippedByte(std::string bytes, size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
    return bytes;
}

TEST(PictureDecode, BrokenAndOversizedPicturesFailWithReason) {
    const std::string png = test::EncodePng(test::Gradient(64, 64));
    const std::string jpeg = test::EncodeJpeg(test::Gradient(64, 64));
    // In a PNG the header's checksum takes bytes 29 to 32, so flipping byte 30 leaves the size
    // readable but the checksum wrong. 4096 x 4000 is 16,384,000 pixels with both sides within
    // 4096, so only the pixel count can refuse it; 4097 x 16 is just 65,552 pixels, so there it is
    // the side.
    const BrokenCase cases[] = {
        {"text", "<html>not a picture</html>", "neither PNG nor JPEG"},
        {"png cut in its header", Truncated(png, 20), "PNG"},
        {"png cut in its pixels", Truncated(png, png.size() / 2), "PNG"},
        {"png with a damaged checksum", WithFlippedByte(png, 30), "PNG"},
        {"png wider than 4096", test::PngClaimingSize(png, 4097, 16), "PNG"},
        {"png over 16 megapixels", test::PngClaimingSize(png, 4096, 4000), "pixels"},
        {"png of no pixels", test::PngClaimingSize(png, 0, 16), "PNG"},
        {"jpeg cut short", Truncated(jpeg, jpeg.size() / 2), "JPEG"},
        {"jpeg taller than 4096", test::JpegClaimingSize(jpeg, 64, 5000), "side limit"},
        {"jpeg over 16 megapixels", test::JpegClaimingSize(jpeg, 4096, 4096), "pixels"},
        {"jpeg marker only", std::string("\xff\xd8\xff", 3), "JPEG"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(net::DecodePicture(c.bytes, error));
        EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
    }
}

TEST(PictureDecode, LimitsComeFromTheCaller) {
    const std::string png = test::EncodePng(test::Gradient(16, 16));
    const std::string jpeg = test::EncodeJpeg(test::Gradient(16, 16));
    std::string error;
    // 16 x 16 is 256 pixels: a side limit of 15 refuses the first picture, a pixel limit of 255
    // the second.
    EXPECT_FALSE(net::DecodePicture(png, error, net::PictureLimits{15, 1000}));
    EXPECT_FALSE(net::DecodePicture(jpeg, error, net::PictureLimits{16, 255}));
    // Both limits are inclusive: 16 and 256 fit exactly.
    EXPECT_TRUE(net::DecodePicture(png, error, net::PictureLimits{16, 256})) << error;
    EXPECT_TRUE(net::DecodePicture(jpeg, error, net::PictureLimits{16, 256})) << error;
}

}  // namespace
