// PNG through libpng's full interface, for its limits: side lengths and chunk sizes are refused
// while the header is read, before any pixel memory is taken.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "packages/net/picture_decode.h"

namespace net::detail {
namespace {

constexpr png_alloc_size_t kLargestChunk = 8u * 1024u * 1024u;

// Everything the decode touches lives here, in the caller's frame, so that a jump back from an
// error leaves no object of the jumping frames half made and no local of ReadPng stale.
struct PngSession {
    const unsigned char* data = nullptr;
    size_t size = 0;
    size_t offset = 0;
    PictureLimits limits;
    png_structp png = nullptr;
    png_infop info = nullptr;
    char message[160] = {};
    engine::ImageData image;
    std::vector<png_bytep> rows;
};

PngSession& SessionOf(png_structp png, bool io) {
    return *static_cast<PngSession*>(io ? png_get_io_ptr(png) : png_get_error_ptr(png));
}

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
    std::snprintf(SessionOf(png, false).message, sizeof PngSession::message, "%s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}  // warnings do not fail a picture

void OnPngRead(png_structp png, png_bytep out, size_t length) {
    PngSession& s = SessionOf(png, true);
    if (length > s.size - s.offset) png_error(png, "the file ends early");
    std::memcpy(out, s.data + s.offset, length);
    s.offset += length;
}

bool SizeAllowed(PngSession& s, png_uint_32 width, png_uint_32 height) {
    const std::string problem = CheckPictureSize(width, height, s.limits);
    std::snprintf(s.message, sizeof s.message, "%s", problem.c_str());
    return problem.empty();
}

// Every libpng call that may fail runs between the setjmp and the return; the locals are set
// after the last point libpng can jump from, or are not read after a jump.
bool ReadPng(PngSession& s) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_set_read_fn(s.png, &s, OnPngRead);
    png_set_user_limits(s.png, static_cast<png_uint_32>(s.limits.maxSide), static_cast<png_uint_32>(s.limits.maxSide));
    png_set_chunk_malloc_max(s.png, kLargestChunk);
    png_read_info(s.png, s.info);
    const png_uint_32 width = png_get_image_width(s.png, s.info);
    const png_uint_32 height = png_get_image_height(s.png, s.info);
    if (!SizeAllowed(s, width, height)) return false;

    const png_byte colourType = png_get_color_type(s.png, s.info);
    if (png_get_bit_depth(s.png, s.info) == 16) png_set_strip_16(s.png);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(s.png);
    if (colourType == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(s.png);
    const bool transparency = png_get_valid(s.png, s.info, PNG_INFO_tRNS) != 0;
    if (transparency) png_set_tRNS_to_alpha(s.png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(s.png);
    if (!transparency && (colourType & PNG_COLOR_MASK_ALPHA) == 0) png_set_add_alpha(s.png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);
    if (png_get_rowbytes(s.png, s.info) != static_cast<size_t>(width) * 4u) {
        std::snprintf(s.message, sizeof s.message, "unexpected row layout");
        return false;
    }
    s.image.width = static_cast<int>(width);
    s.image.height = static_cast<int>(height);
    s.image.rgba.resize(static_cast<size_t>(width) * height * 4u);
    s.rows.resize(height);
    for (png_uint_32 row = 0; row < height; ++row) s.rows[row] = s.image.rgba.data() + static_cast<size_t>(row) * width * 4u;
    png_read_image(s.png, s.rows.data());
    png_read_end(s.png, nullptr);
    return true;
}

}  // namespace

std::optional<engine::ImageData> DecodePng(std::string_view bytes, std::string& error, const PictureLimits& limits) {
    PngSession s;
    s.data = reinterpret_cast<const unsigned char*>(bytes.data());
    s.size = bytes.size();
    s.limits = limits;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, OnPngError, OnPngWarning);
    if (s.png) s.info = png_create_info_struct(s.png);
    if (!s.png || !s.info) {
        png_destroy_read_struct(s.png ? &s.png : nullptr, nullptr, nullptr);
        error = "libpng could not start";
        return std::nullopt;
    }
    const bool ok = ReadPng(s);
    png_destroy_read_struct(&s.png, &s.info, nullptr);
    if (!ok) {
        error = std::string("PNG: ") + s.message;
        return std::nullopt;
    }
    return std::move(s.image);
}

}  // namespace net::detail
