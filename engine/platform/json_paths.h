#pragma once
// Follows nlohmann-json's parser through a document, as its parser callback
// (Json::parse(text, std::ref(tracker))): the path of the value being read ("body.mass_kg",
// "stops[1].passengers[0].figure") and the first key given twice in one object, which the
// parsed document no longer shows. Used by the readers of the game's data files.
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// "line L, column C" (both from 1) of the byte a parse error names (`byte` counts from 1). O(byte).
std::string JsonErrorPosition(std::string_view text, std::size_t byte);

class JsonPathTracker {
public:
    bool operator()(int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed);
    // The path of the first key given twice; empty when there is none.
    const std::string& Duplicate() const { return duplicate_; }
    // The path of the value being read; empty outside every object.
    std::string Here() const;

private:
    struct Frame {
        bool array;
        std::size_t index;           // element being read, arrays
        std::set<std::string> keys;  // keys seen, objects
        std::string key;             // key being read, objects
    };
    void ElementDone();
    void Key(const std::string& key);

    std::vector<Frame> frames_;
    std::string duplicate_;
};

}  // namespace engine
