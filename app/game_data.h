#pragma once
// Where the game's data (config/, levels/, vehicles/) is found: beside the executable, at the
// same place relative to it in an installed prefix and in the build tree, so that nothing of
// the machine that built it is compiled in.
#include <filesystem>
#include <string>

namespace app {

// The data folder as seen from `executable`: <its folder>/<relativeData>, when that holds
// config/settings.json; empty otherwise. Cost: a few stat calls.
std::filesystem::path GameDataBeside(const std::filesystem::path& executable, const std::filesystem::path& relativeData);

// The running executable's own path (/proc/self/exe, symbolic links resolved); empty when the
// system does not say. Cost: one readlink.
std::filesystem::path RunningExecutable();

// The data folder of the running executable (bin/../share/busline), or empty with `looked`
// naming where it looked. Cost: a readlink and a few stat calls.
std::filesystem::path InstalledGameData(std::string& looked);

// The version of this build, as the project names it ("0.1.0").
const char* GameVersion();

}  // namespace app
