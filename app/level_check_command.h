#pragma once
// `busline --check-level FILE...`: each level file loaded as the game loads it (its limits and
// its water against the ground, game::LoadLevelFile), then held to the geometry the shipped
// levels keep (game::LevelGeometryProblems). One line a problem, "FILE: field: problem", and one
// "FILE: ok" for a file that passes; a last line counts the files that pass.
#include <cstdio>
#include <string>
#include <vector>

namespace app {

// Checks `files` and prints to `out`. 0 when every file passes, 1 otherwise. Cost: a file read,
// a route search per leg and a sweep of the roads a file; milliseconds each.
int CheckLevelFiles(const std::vector<std::string>& files, std::FILE* out);

}  // namespace app
