#pragma once
// Moving a damaged store file out of the way, together with the files SQLite keeps beside it.
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine::store_detail {

// "YYYYMMDD-HHMMSS" in local time.
std::string SetAsideStamp(std::chrono::system_clock::time_point when);

// "<file>.damaged-<stamp>", or that name with -2, -3... when it or one of its companion files
// is already taken. Empty if no free name was found.
std::filesystem::path ChooseSetAsidePath(const std::filesystem::path& file, std::string_view stamp);

// Renames the companions (-wal, -shm, -journal) to `aside` plus the same suffix, then the file
// itself. The file must be closed. Empty on success, otherwise what failed.
std::string MoveAside(const std::filesystem::path& file, const std::filesystem::path& aside);

}  // namespace engine::store_detail
