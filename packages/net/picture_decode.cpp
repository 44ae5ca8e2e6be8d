/*
 * Chooses a decoder by the leading bytes of the data, not by a file name or content type, and
 * holds the size check that both decoders call once they have read the header. Failures come back
 * as one line of text.
 */
#include "packages/net/picture_decode.h"

#include <cstring>

namespace net {

PictureFormat SniffPicture(std::string_view bytes) {
    static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static constexpr unsigned char kJpeg[3] = {0xff, 0xd8, 0xff};
    // The length test guards memcmp, so empty or shorter input falls through to Unknown.
    if (bytes.size() >= sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0) return PictureFormat::Png;
    if (bytes.size() >= sizeof kJpeg && std::memcmp(bytes.data(), kJpeg, sizeof kJpeg) == 0) return PictureFormat::Jpeg;
    return PictureFormat::Unknown;
}

std::optional<engine::ImageData> DecodePicture(std::string_view bytes, std::string& error, PictureLimits limits) {
    switch (SniffPicture(bytes)) {
        case PictureFormat::Png: return detail::DecodePng(bytes, error, limits);
        case PictureFormat::Jpeg: return detail::DecodeJpeg(bytes, error, limits);
        case PictureFormat::Unknown: break;
    }
    error = "neither PNG nor JPEG (" + std::to_string(bytes.size()) + " bytes)";
    return std::nullopt;
}

namespace detail {

std::string CheckPictureSize(int64_t width, int64_t height, const PictureLimits& limits) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (width <= 0 || height <= 0) return "an empty picture (" + size + ")";
    if (width > limits.maxSide || height > limits.maxSide)
        return "a picture of " + size + " is over the " + std::to_string(limits.maxSide) + " pixel side limit";
    // Both sides are already within maxSide, an int, so the product fits in 64 bits. By default
    // 4096x4096 passes the side limit but its 16777216 pixels are refused here.
    if (width * height > limits.maxPixels)
        return "a picture of " + size + " is over " + std::to_string(limits.maxPixels) + " pixels";
    return "";
}

}  // namespace detail
}  // namespace net
