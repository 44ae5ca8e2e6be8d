/*
 * Turns the typed entries into pairs of text: EntryTexts walks the map in key order and ValueText
 * picks the conversion by the type each variant holds.
 */
#include "engine/store/store_entries.h"

#include <charconv>
#include <system_error>

namespace engine::store_detail {
namespace {

template <typename Number>
std::string NumberText(Number number) {
    char text[32];
    // Given no format or precision, to_chars ignores the locale and writes 0.1f as "0.1", not the
    // longer digits of its double value.
    auto [end, error] = std::to_chars(text, text + sizeof text, number);
    return error == std::errc{} ? std::string(text, end) : std::string();
}

std::string ValueText(const Value& value) {
    if (const auto* number = std::get_if<int32_t>(&value)) return NumberText(*number);
    if (const auto* real = std::get_if<float>(&value)) return NumberText(*real);
    return std::get<std::string>(value);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> EntryTexts(const EntryMap& entries) {
    std::vector<std::pair<std::string, std::string>> texts;
    texts.reserve(entries.size());
    for (const auto& [key, value] : entries) texts.emplace_back(key, ValueText(value));
    return texts;
}

}  // namespace engine::store_detail
