/*
 * Sends each line to the innermost capture, if there is one, and to stderr unless that capture has
 * echo off.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine {
namespace {
LogCapture* g_capture = nullptr;
}

void Log(std::string_view line) {
    if (g_capture) {
        g_capture->lines_.emplace_back(line);
        if (!g_capture->echo_) return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

// Captures form a stack through previous_, so they must be destroyed in reverse order of creation.
LogCapture::LogCapture(bool echo) : echo_(echo), previous_(g_capture) { g_capture = this; }

LogCapture::~LogCapture() { g_capture = previous_; }

bool LogCapture::Contains(std::string_view text) const {
    for (const auto& l : lines_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace engine
