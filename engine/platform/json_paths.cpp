#include "engine/platform/json_paths.h"

namespace engine {

bool JsonPathTracker::operator()(int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    switch (event) {
        case Event::object_start: frames_.push_back({false, 0, {}, {}}); break;
        case Event::array_start: frames_.push_back({true, 0, {}, {}}); break;
        case Event::object_end:
        case Event::array_end:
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
    if (!top.keys.insert(key).second && duplicate_.empty()) duplicate_ = Here();
}

}  // namespace engine
