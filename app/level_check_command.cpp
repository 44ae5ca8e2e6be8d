/*
 * Runs each level file through the game's own loader and, when it loads, the geometry check; a bad
 * file does not stop those after it.
 */
#include "app/level_check_command.h"

#include <optional>

#include "game/level/level_check.h"
#include "game/level/level_file.h"

namespace app {

int CheckLevelFiles(const std::vector<std::string>& files, std::FILE* out) {
    int passed = 0;
    for (const std::string& file : files) {
        std::string error;
        const std::optional<game::LevelDefinition> level = game::LoadLevelFile(file, error);
        if (!level) {
            std::fprintf(out, "%s\n", error.c_str());  // names the file and the field already
            continue;
        }
        const std::vector<std::string> problems = game::LevelGeometryProblems(*level);
        for (const std::string& problem : problems) std::fprintf(out, "%s: %s\n", file.c_str(), problem.c_str());
        if (problems.empty()) {
            std::fprintf(out, "%s: ok\n", file.c_str());
            ++passed;
        }
    }
    std::fprintf(out, "%d of %zu level files pass\n", passed, files.size());
    // With three files and one bad, 2 differs from 3 and the status is 1. An empty list would
    // pass, but ParseCommandLine refuses it.
    return passed == static_cast<int>(files.size()) ? 0 : 1;
}

}  // namespace app
