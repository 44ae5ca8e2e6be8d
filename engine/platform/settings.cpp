#include "engine/platform/settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

using Json = nlohmann::json;

std::string Prefix(std::string_view source) {
    return "settings: " + std::string(source) + ": ";
}

// Line and column (both from 1) of the byte the parser stopped at; `byte` counts from 1.
std::string Position(std::string_view text, std::size_t byte) {
    const std::size_t stop = byte == 0 ? 0 : std::min(byte - 1, text.size());
    std::size_t line = 1;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < stop; ++i) {
        if (text[i] == '\n') {
            ++line;
            line_start = i + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(stop - line_start + 1);
}

// The parser's own explanation without its "[json.exception...] parse error at ...: " lead-in,
// and with anything that would break the line replaced.
std::string ParseReason(const Json::parse_error& e) {
    std::string_view what = e.what();
    if (const auto column = what.find("column "); column != std::string_view::npos) {
        if (const auto colon = what.find(": ", column); colon != std::string_view::npos)
            what.remove_prefix(colon + 2);
    }
    std::string reason(what);
    for (char& c : reason)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return reason;
}

std::optional<std::string> ValueAsText(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_number()) return value.dump();
    return std::nullopt;
}

}  // namespace

std::optional<Settings> Settings::LoadFile(const std::filesystem::path& path, std::string& error) {
    const std::string name = path.string();
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = Prefix(name) + "is a directory, not a settings file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = Prefix(name) + "cannot open file (" +
                (std::filesystem::exists(path, ec) ? "permission denied or unreadable" : "no such file") +
                ")";
        return std::nullopt;
    }
    std::ostringstream contents;
    contents << in.rdbuf();
    if (in.bad()) {
        error = Prefix(name) + "read failed";
        return std::nullopt;
    }
    return FromJsonText(contents.str(), error, name);
}

std::optional<Settings> Settings::FromJsonText(std::string_view text, std::string& error,
                                               std::string_view source) {
    Json document;
    try {
        document = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        error = Prefix(source) + "malformed JSON at " + Position(text, e.byte) + ": " + ParseReason(e);
        return std::nullopt;
    }
    if (!document.is_object()) {
        error = Prefix(source) + "top level must be a JSON object, found " + document.type_name();
        return std::nullopt;
    }
    Settings settings;
    for (const auto& [key, value] : document.items()) {
        auto text_value = ValueAsText(value);
        if (!text_value) {
            error = Prefix(source) + "key \"" + key + "\" holds " + value.type_name() +
                    "; values must be a string, number or bool";
            return std::nullopt;
        }
        settings.values_[key] = std::move(*text_value);
    }
    return settings;
}

bool Settings::ApplyOverride(std::string_view assignment, std::string& error) {
    const auto equals = assignment.find('=');
    if (equals == std::string_view::npos) {
        error = "settings: --set expects key=value, got \"" + std::string(assignment) + "\"";
        return false;
    }
    if (equals == 0) {
        error = "settings: --set needs a key before '=', got \"" + std::string(assignment) + "\"";
        return false;
    }
    Set(assignment.substr(0, equals), assignment.substr(equals + 1));
    return true;
}

const std::string* Settings::Find(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) const {
    const std::string* value = Find(key);
    return value ? *value : std::string(fallback);
}

double Settings::GetNumber(std::string_view key, double fallback) const {
    const std::string* value = Find(key);
    if (!value || value->empty()) return fallback;
    double number = 0.0;
    const char* end = value->data() + value->size();
    const auto [stop, ec] = std::from_chars(value->data(), end, number);
    // from_chars also accepts "inf" and "nan"; no setting wants those.
    if (ec != std::errc() || stop != end || !std::isfinite(number)) return fallback;
    return number;
}

bool Settings::GetBool(std::string_view key, bool fallback) const {
    const std::string* value = Find(key);
    if (!value) return fallback;
    if (*value == "true" || *value == "1") return true;
    if (*value == "false" || *value == "0") return false;
    return fallback;
}

bool Settings::Has(std::string_view key) const { return Find(key) != nullptr; }

void Settings::Set(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
}

}  // namespace engine
