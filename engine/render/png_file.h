#pragma once
// PNG files of 8-bit RGBA pixels, through libpng (screenshots, and reading them back in tests).
#include <filesystem>
#include <optional>
#include <string>

#include "engine/render/image_data.h"

namespace engine {

// Writes `image`; false (with one log line) on an invalid image or a file error. Cost O(pixels).
bool WritePng(const std::filesystem::path& file, const ImageData& image);
// Reads any PNG as RGBA; nullopt (with the reason in `error`) when it cannot. Cost O(pixels).
std::optional<ImageData> ReadPng(const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace engine
