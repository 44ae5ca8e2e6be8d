// JPEG through libjpeg-turbo. Its default error handler exits the process: ours jumps back to
// the decode, which then fails. Progressive files are limited in scans (a file of thousands of
// tiny scans costs minutes to decode), and a damaged stream that libjpeg would patch over with a
// warning fails too.
#include <cstdio>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>

#include "packages/net/picture_decode.h"

namespace net::detail {
namespace {

constexpr int kMostScans = 100;

struct JpegErrors {
    jpeg_error_mgr manager;  // first: libjpeg hands back a pointer to it
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
    int warnings = 0;
};

struct JpegProgress {
    jpeg_progress_mgr manager;  // first, as above
    JpegErrors* errors = nullptr;
};

// As in png_decode.cpp: all state in the caller's frame.
struct JpegSession {
    jpeg_decompress_struct info;
    JpegErrors errors;
    JpegProgress progress;
    PictureLimits limits;
    engine::ImageData image;
    bool created = false;
};

JpegErrors& ErrorsOf(j_common_ptr info) { return *reinterpret_cast<JpegErrors*>(info->err); }

[[noreturn]] void OnJpegError(j_common_ptr info) {
    JpegErrors& errors = ErrorsOf(info);
    (*info->err->format_message)(info, errors.message);
    std::longjmp(errors.jump, 1);
}

// Level −1 is a warning about damaged data; trace messages (≥ 1) are ignored.
void OnJpegMessage(j_common_ptr info, int level) {
    if (level >= 0) return;
    JpegErrors& errors = ErrorsOf(info);
    if (errors.warnings++ == 0) (*info->err->format_message)(info, errors.message);
}

void OnJpegProgress(j_common_ptr info) {
    if (!info->is_decompressor) return;
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number <= kMostScans) return;
    JpegErrors& errors = ErrorsOf(info);
    std::snprintf(errors.message, sizeof errors.message, "more than %d scans", kMostScans);
    std::longjmp(errors.jump, 1);
}

bool SizeAllowed(JpegSession& s) {
    const std::string problem = CheckPictureSize(s.info.image_width, s.info.image_height, s.limits);
    std::snprintf(s.errors.message, sizeof s.errors.message, "%s", problem.c_str());
    return problem.empty();
}

// Every libjpeg call runs between the setjmp and the return (see png_decode.cpp).
bool ReadJpeg(JpegSession& s, const unsigned char* data, size_t size) {
    if (setjmp(s.errors.jump)) return false;
    jpeg_create_decompress(&s.info);
    s.created = true;
    s.info.progress = &s.progress.manager;
    jpeg_mem_src(&s.info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&s.info, TRUE) != JPEG_HEADER_OK) {
        std::snprintf(s.errors.message, sizeof s.errors.message, "no picture in the file");
        return false;
    }
    if (!SizeAllowed(s)) return false;
    s.info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&s.info);
    if (s.info.output_components != 4 || s.info.output_width != s.info.image_width ||
        s.info.output_height != s.info.image_height) {
        std::snprintf(s.errors.message, sizeof s.errors.message, "unexpected output layout");
        return false;
    }
    const size_t stride = static_cast<size_t>(s.info.output_width) * 4u;
    s.image.width = static_cast<int>(s.info.output_width);
    s.image.height = static_cast<int>(s.info.output_height);
    s.image.rgba.resize(stride * s.info.output_height);
    while (s.info.output_scanline < s.info.output_height) {
        JSAMPROW row = s.image.rgba.data() + stride * s.info.output_scanline;
        if (jpeg_read_scanlines(&s.info, &row, 1) != 1) {
            std::snprintf(s.errors.message, sizeof s.errors.message, "the file ends early");
            return false;
        }
    }
    jpeg_finish_decompress(&s.info);
    return s.errors.warnings == 0;
}

}  // namespace

std::optional<engine::ImageData> DecodeJpeg(std::string_view bytes, std::string& error, const PictureLimits& limits) {
    JpegSession s;
    std::memset(&s.info, 0, sizeof s.info);
    s.info.err = jpeg_std_error(&s.errors.manager);
    s.errors.manager.error_exit = OnJpegError;
    s.errors.manager.emit_message = OnJpegMessage;
    s.progress.manager.progress_monitor = OnJpegProgress;
    s.progress.errors = &s.errors;
    s.limits = limits;
    const bool ok = ReadJpeg(s, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    if (s.created) jpeg_destroy_decompress(&s.info);
    if (!ok) {
        error = std::string("JPEG: ") + (s.errors.message[0] ? s.errors.message : "damaged data");
        return std::nullopt;
    }
    return std::move(s.image);
}

}  // namespace net::detail
