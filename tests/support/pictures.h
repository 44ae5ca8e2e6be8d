#pragma once
// Pictures made in memory for the network and cross-promotion tests: PNG (libpng) and JPEG
// (libjpeg-turbo) files of a colour gradient, and a way to lie about a file's size in its header.
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/image_data.h"

namespace test {

// A gradient that differs in every pixel's red and green, opaque.
inline engine::ImageData Gradient(int width, int height) {
    engine::ImageData image{width, height, {}};
    image.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4u];
            p[0] = static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1));
            p[1] = static_cast<uint8_t>(y * 255 / (height > 1 ? height - 1 : 1));
            p[2] = 96;
            p[3] = 255;
        }
    return image;
}

// A PNG file of `image`; `format` is one of libpng's PNG_FORMAT_* (RGBA by default).
inline std::string EncodePng(const engine::ImageData& image, png_uint_32 format = PNG_FORMAT_RGBA) {
    engine::ImageData source = image;
    if (format == PNG_FORMAT_GRAY) {  // keep one channel of each pixel
        std::vector<uint8_t> gray;
        for (size_t i = 0; i < source.rgba.size(); i += 4) gray.push_back(source.rgba[i]);
        source.rgba = gray;
    } else if (format == PNG_FORMAT_RGB) {
        std::vector<uint8_t> rgb;
        for (size_t i = 0; i < source.rgba.size(); i += 4) rgb.insert(rgb.end(), source.rgba.begin() + static_cast<long>(i), source.rgba.begin() + static_cast<long>(i) + 3);
        source.rgba = rgb;
    }
    png_image out;
    std::memset(&out, 0, sizeof out);
    out.version = PNG_IMAGE_VERSION;
    out.width = static_cast<png_uint_32>(image.width);
    out.height = static_cast<png_uint_32>(image.height);
    out.format = format;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&out, nullptr, &size, 0, source.rgba.data(), 0, nullptr))
        throw std::runtime_error("cannot size the PNG");
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&out, bytes.data(), &size, 0, source.rgba.data(), 0, nullptr))
        throw std::runtime_error("cannot write the PNG");
    bytes.resize(size);
    return bytes;
}

// A JPEG file of `image` (its alpha dropped), in colour or in grey.
inline std::string EncodeJpeg(const engine::ImageData& image, bool grey = false, int quality = 90) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = grey ? 1 : 4;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_RGBA;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(image.width) * 4u);
    while (info.next_scanline < info.image_height) {
        const uint8_t* source = &image.rgba[static_cast<size_t>(info.next_scanline) * static_cast<size_t>(image.width) * 4u];
        if (grey) {
            for (int x = 0; x < image.width; ++x) row[static_cast<size_t>(x)] = source[static_cast<size_t>(x) * 4u];
        } else {
            std::memcpy(row.data(), source, row.size());
        }
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

// `png` with the width and height of its header replaced (the header's checksum made right), the
// pixel data left as it was: a decoder must refuse it from the header alone.
inline std::string PngClaimingSize(std::string png, uint32_t width, uint32_t height) {
    // Signature (8), IHDR length (4), "IHDR" (4), width (4), height (4), ..., CRC after 13 data bytes.
    auto put = [&png](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) png[at + static_cast<size_t>(i)] = static_cast<char>((value >> (24 - 8 * i)) & 0xff);
    };
    put(16, width);
    put(20, height);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);
    put(29, static_cast<uint32_t>(crc));
    return png;
}

// `jpeg` with the size in its baseline frame header replaced.
inline std::string JpegClaimingSize(std::string jpeg, uint16_t width, uint16_t height) {
    for (size_t at = 2; at + 9 < jpeg.size(); ++at) {
        if (static_cast<uint8_t>(jpeg[at]) == 0xff && static_cast<uint8_t>(jpeg[at + 1]) == 0xc0) {
            jpeg[at + 5] = static_cast<char>(height >> 8);
            jpeg[at + 6] = static_cast<char>(height & 0xff);
            jpeg[at + 7] = static_cast<char>(width >> 8);
            jpeg[at + 8] = static_cast<char>(width & 0xff);
            return jpeg;
        }
    }
    throw std::runtime_error("no baseline frame header in the JPEG");
}

}  // namespace test
