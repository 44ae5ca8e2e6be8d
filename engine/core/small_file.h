#pragma once
// Reads a small data file whole (settings, bus tunings): only a regular file, at most `maxBytes`.
// The type is checked on the opened file, so a file swapped for a device after a check is not
// read; a device such as /dev/zero never ends and a pipe may never answer, and the open does not
// wait for a pipe's writer.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The file's bytes; nullopt with one line in `problem` ("cannot open (No such file or
// directory)", "is a folder, not a <kindOfFile>", "is not a regular file", "is larger than N
// bytes", "read failed (...)", "changed while being read"). Cost: one open and read.
std::optional<std::string> ReadSmallRegularFile(const std::filesystem::path& file, std::size_t maxBytes,
                                                const std::string& kindOfFile, std::string& problem);

}  // namespace engine
