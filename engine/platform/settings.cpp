/*
 * Loads a flat JSON object into a sorted map of strings and converts the text back to numbers or
 * bools on lookup. LoadFile reads the file and hands its text to FromJsonText, which builds a
 * complete Settings or returns nothing, never a partly filled one. Overrides go through Set into
 * the same map, so a later value replaces an earlier one. The getters share Find and answer with
 * the caller's fallback instead of reporting an error.
 */
#include "engine/platform/settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/core/small_file.h"
#include "engine/platform/json_paths.h"

namespace engine {
namespace {

using Json = nlohmann::json;

std::string Prefix(std::string_view source) {
    return "settings: " + std::string(source) + ": ";
}

// Anything that would break the line becomes a space; a long explanation (a 400-digit number
// quoted back) is cut.
std::string OneLine(std::string_view what) {
    constexpr std::size_t kLongest = 120;
    // The cut comes before the clean-up, so at most 120 bytes are copied and scanned however long
    // the explanation is.
    std::string reason(what.substr(0, kLongest));
    for (char& c : reason)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    if (what.size() > kLongest) reason += "...";
    return reason;
}

// The parser's own explanation without its "[json.exception...] parse error at ...: " lead-in.
std::string ParseReason(const Json::parse_error& e) {
    std::string_view what = e.what();
    if (const auto column = what.find("column "); column != std::string_view::npos) {
        if (const auto colon = what.find(": ", column); colon != std::string_view::npos)
            what.remove_prefix(colon + 2);
    }
    return OneLine(what);
}

// Any other parser exception (a number beyond a double's range) without its "[json.exception...] ".
std::string OtherReason(const Json::exception& e) {
    std::string_view what = e.what();
    if (const auto bracket = what.find("] "); what.substr(0, 1) == "[" && bracket != std::string_view::npos)
        what.remove_prefix(bracket + 2);
    return OneLine(what);
}

// Numbers are written back as JSON text, so 60 becomes "60", and bools take the spellings GetBool
// reads. Null, arrays and objects have no text form here and give nullopt, which makes the caller
// refuse the document.
std::optional<std::string> ValueAsText(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_number()) return value.dump();
    return std::nullopt;
}

}  // namespace

std::optional<Settings> Settings::LoadFile(const std::filesystem::path& path, std::string& error) {
    const std::string name = path.string();
    std::string problem;
    const std::optional<std::string> contents = ReadSmallRegularFile(path, kMaxFileBytes, "settings file", problem);
    if (!contents) {
        // The same prefix is used for parse errors, so a failed read and a failed parse both name
        // the file in the same way.
        error = Prefix(name) + problem;
        return std::nullopt;
    }
    return FromJsonText(*contents, error, name);
}

std::optional<Settings> Settings::FromJsonText(std::string_view text, std::string& error,
                                               std::string_view source) {
    Json document;
    // parse_error derives from Json::exception, so its handler has to come first; only it carries
    // the byte offset used to report a position.
    try {
        document = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        error = Prefix(source) + "malformed JSON at " + engine::JsonErrorPosition(text, e.byte) + ": " + ParseReason(e);
        return std::nullopt;
    } catch (const Json::exception& e) {
        error = Prefix(source) + "malformed JSON: " + OtherReason(e);
        return std::nullopt;
    }
    if (!document.is_object()) {
        error = Prefix(source) + "top level must be a JSON object, found " + document.type_name();
        return std::nullopt;
    }
    Settings settings;
    // One unsupported value rejects the whole document, and the half-filled `settings` is dropped
    // on return. An empty object is valid and gives an empty table.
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
    // Only the key must be non-empty. "a=" stores an empty string, and "a=b=c" stores "b=c" under
    // "a". Nothing is trimmed, so spaces around '=' become part of the key or the value.
    if (equals == 0) {
        error = "settings: --set needs a key before '=', got \"" + std::string(assignment) + "\"";
        return false;
    }
    Set(assignment.substr(0, equals), assignment.substr(equals + 1));
    return true;
}

const std::string* Settings::Find(std::string_view key) const {
    // The map's std::less<> comparator lets a string_view be looked up without building a
    // std::string. The returned pointer stays valid until that entry is erased, but Set on the
    // same key changes the text it points to.
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) const {
    const std::string* value = Find(key);
    // A key that is present but empty returns the empty string, not the fallback.
    return value ? *value : std::string(fallback);
}

double Settings::GetNumber(std::string_view key, double fallback) const {
    const std::string* value = Find(key);
    if (!value || value->empty()) return fallback;
    double number = 0.0;
    const char* end = value->data() + value->size();
    // The whole text must be consumed: "12px" stops at 'p' and falls back, as do a leading space
    // or '+'. A value such as "1e999" is out of a double's range, sets `ec` and falls back too.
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

void Settings::Remove(std::string_view key) {
    // Erasing through the iterator keeps the lookup free of a temporary string; an absent key is
    // left as a no-op.
    if (const auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

std::vector<std::string> Settings::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& entry : values_) keys.push_back(entry.first);
    return keys;
}

void Settings::Set(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
}

}  // namespace engine
