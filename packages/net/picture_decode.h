#pragma once
// Pictures from the network: PNG or JPEG only, told apart by their first bytes, decoded by
// libpng or libjpeg-turbo with size limits and error handlers that return (a broken file is a
// failed decode, never an exit). Anything else is refused unread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/image_data.h"

namespace net {

enum class PictureFormat { Png, Jpeg, Unknown };

struct PictureLimits {
    int maxSide = 4096;                // pixels, width and height each
    int64_t maxPixels = 16'000'000;    // width × height (16 megapixels)
};

// PNG by its 8-byte signature, JPEG by its start-of-image marker. O(1).
PictureFormat SniffPicture(std::string_view bytes);

// RGBA pixels of a PNG or JPEG in `bytes`; nullopt with one line in `error` for anything else,
// a damaged file or one over the limits (checked before any pixel memory is taken).
// O(pixels); thread-safe (workers decode in parallel).
std::optional<engine::ImageData> DecodePicture(std::string_view bytes, std::string& error, PictureLimits limits = {});

namespace detail {
// The two decoders behind DecodePicture, for bytes already sniffed.
std::optional<engine::ImageData> DecodePng(std::string_view bytes, std::string& error, const PictureLimits& limits);
std::optional<engine::ImageData> DecodeJpeg(std::string_view bytes, std::string& error, const PictureLimits& limits);
// The shared check of a picture's size; "" when within `limits`.
std::string CheckPictureSize(int64_t width, int64_t height, const PictureLimits& limits);
}  // namespace detail

}  // namespace net
