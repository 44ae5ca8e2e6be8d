#include "engine/store/set_aside.h"

#include <array>
#include <ctime>
#include <system_error>

namespace engine::store_detail {
namespace {

namespace fs = std::filesystem;

// Left beside the database by SQLite: a stale one next to a fresh store would be read into it.
constexpr std::array<std::string_view, 3> kCompanionSuffixes = {"-wal", "-shm", "-journal"};

// Beyond this many set-aside files of the same second something else is wrong.
constexpr int kMaxCandidates = 1000;

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path::string_type name = file.native();
    name += suffix;
    return name;
}

// Counts dangling links and names we may not even look at as taken: rename would replace them.
bool NameTaken(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

bool NameAndCompanionsFree(const fs::path& candidate) {
    if (NameTaken(candidate)) return false;
    for (std::string_view suffix : kCompanionSuffixes)
        if (NameTaken(WithSuffix(candidate, suffix))) return false;
    return true;
}

}  // namespace

std::string SetAsideStamp(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    char text[32];
    if (!localtime_r(&seconds, &local) || std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local) == 0)
        return "00000000-000000";
    return text;
}

fs::path ChooseSetAsidePath(const fs::path& file, std::string_view stamp) {
    const std::string base = ".damaged-" + std::string(stamp);
    for (int n = 1; n <= kMaxCandidates; ++n) {
        fs::path candidate = WithSuffix(file, n == 1 ? base : base + "-" + std::to_string(n));
        if (NameAndCompanionsFree(candidate)) return candidate;
    }
    return {};
}

std::string MoveAside(const fs::path& file, const fs::path& aside) {
    if (aside.empty()) return "no free name to set " + file.string() + " aside";
    // Companions first: if any stays behind, the file stays too and no fresh store is made next to it.
    for (std::string_view suffix : kCompanionSuffixes) {
        const fs::path from = WithSuffix(file, suffix);
        std::error_code error;
        fs::rename(from, WithSuffix(aside, suffix), error);
        if (error && error != std::errc::no_such_file_or_directory) return from.string() + ": " + error.message();
    }
    std::error_code error;
    fs::rename(file, aside, error);
    if (error) return file.string() + ": " + error.message();
    return {};
}

}  // namespace engine::store_detail
