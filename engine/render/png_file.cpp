/*
 * Moves ImageData to and from PNG files with libpng's simplified png_image calls. Both directions
 * fix the format to 8-bit RGBA, so the pixel buffer has the same layout whatever the file holds.
 */
#include "engine/render/png_file.h"

#include <png.h>

#include <cstring>

#include "engine/core/log.h"

namespace engine {

bool WritePng(const std::filesystem::path& file, const ImageData& image) {
    if (!image.Valid()) {
        Log("png: refusing to write an image of " + std::to_string(image.width) + "x" + std::to_string(image.height) +
            " with " + std::to_string(image.rgba.size()) + " bytes");
        return false;
    }
    png_image out;
    // libpng expects the struct zeroed, with only the version set, before its first use.
    std::memset(&out, 0, sizeof out);
    out.version = PNG_IMAGE_VERSION;
    out.width = static_cast<png_uint_32>(image.width);
    out.height = static_cast<png_uint_32>(image.height);
    out.format = PNG_FORMAT_RGBA;
    // The first 0 says the data is already 8-bit; the second, a row stride of 0, means rows are
    // packed without padding.
    if (!png_image_write_to_file(&out, file.c_str(), 0, image.rgba.data(), 0, nullptr)) {
        Log("png: cannot write " + file.string() + ": " + out.message);
        png_image_free(&out);
        return false;
    }
    return true;
}

std::optional<ImageData> ReadPng(const std::filesystem::path& file, std::string* error) {
    png_image in;
    std::memset(&in, 0, sizeof in);
    in.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&in, file.c_str())) {
        if (error) *error = in.message;
        png_image_free(&in);
        return std::nullopt;
    }
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it.
    in.format = PNG_FORMAT_RGBA;
    ImageData image;
    image.width = static_cast<int>(in.width);
    image.height = static_cast<int>(in.height);
    image.rgba.resize(PNG_IMAGE_SIZE(in));
    if (!png_image_finish_read(&in, nullptr, image.rgba.data(), 0, nullptr)) {
        if (error) *error = in.message;
        png_image_free(&in);
        return std::nullopt;
    }
    return image;
}

}  // namespace engine
