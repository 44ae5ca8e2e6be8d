/*
 * Turns parser events into a readable path with a stack holding one frame per open object or
 * array. Keys name the place in an object, finished elements advance the index in an array, and
 * Here joins the frames from the outermost inwards.
 */
#include "engine/platform/json_paths.h"

#include <algorithm>

namespace engine {

std::string JsonErrorPosition(std::string_view text, std::size_t byte) {
    const std::size_t stop = byte == 0 ? 0 : std::min(byte - 1, text.size());
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < stop; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(stop - lineStart + 1);
}

bool JsonPathTracker::operator()(int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    switch (event) {
        case Event::object_start: frames_.push_back({false, 0, {}, {}}); break;
        case Event::array_start: frames_.push_back({true, 0, {}, {}}); break;
        case Event::object_end:
        case Event::array_end:
            // Popped first, because the closed container is itself an element of its parent, whose
            // index must advance.
            if (!frames_.empty()) frames_.pop_back();
            ElementDone();
            break;
        case Event::key: Key(parsed.is_string() ? parsed.get<std::string>() : std::string()); break;
        case Event::value: ElementDone(); break;
    }
    return true;
}

std::string JsonPathTracker::Here() const {
    std::string path;
    for (const Frame& frame : frames_) {
        if (frame.array)
            path.append("[").append(std::to_string(frame.index)).append("]");
        else
            path.append(path.empty() ? "" : ".").append(frame.key);
    }
    return path;
}

void JsonPathTracker::ElementDone() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
}

void JsonPathTracker::Key(const std::string& key) {
    if (frames_.empty() || frames_.back().array) return;
    Frame& top = frames_.back();
    top.key = key;
    // The key is already in the frame, so Here ends with it: {"a":{"b":1,"b":2}} records "a.b".
    if (!top.keys.insert(key).second && duplicate_.empty()) duplicate_ = Here();
}

}  // namespace engine
