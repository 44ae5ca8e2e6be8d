#pragma once
// The game's configuration: a flat table of named values, loaded from
// assets/config/settings.json and adjustable from the command line (--set key=value).
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Settings {
public:
    // Largest settings file read, bytes; a larger one is refused unread.
    static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

    // Reads a flat JSON object whose values are strings, numbers or bools, from a regular file
    // of at most kMaxFileBytes (devices, pipes and sockets are refused without reading).
    // On failure returns nullopt and puts one line naming the file into `error`.
    static std::optional<Settings> LoadFile(const std::filesystem::path& path, std::string& error);

    // Same rules as LoadFile; `source` names the text in error lines.
    static std::optional<Settings> FromJsonText(std::string_view text, std::string& error,
                                                std::string_view source = "settings text");

    // Applies "key=value" (split at the first '='). Keys need not be known yet.
    bool ApplyOverride(std::string_view assignment, std::string& error);

    // Every value is held as text; numbers and bools are read from that text.
    std::string GetString(std::string_view key, std::string_view fallback) const;
    // The value when it parses completely as a finite number, otherwise `fallback`.
    double GetNumber(std::string_view key, double fallback) const;
    // "true"/"1" and "false"/"0"; anything else gives `fallback`.
    bool GetBool(std::string_view key, bool fallback) const;
    bool Has(std::string_view key) const;
    void Set(std::string_view key, std::string_view value);
    void Remove(std::string_view key);
    // Every key present, sorted. Cost: one copy of each key.
    std::vector<std::string> Keys() const;

private:
    const std::string* Find(std::string_view key) const;

    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace engine
