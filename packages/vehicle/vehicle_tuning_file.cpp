/*
 * Converts tunings to and from the JSON text of the bus files and accepts only complete documents
 * with known names and values that pass Validate. One walk over the shared field list,
 * VisitTuningFields, serves three visitors here: a collector of key names, a reader and a writer.
 * Loading runs in stages: file text, parse, duplicate keys, unknown names, typed reading, then
 * Validate. The first stage to find a problem ends the load with a single message that starts with
 * the source's name.
 */
#include "packages/vehicle/vehicle_tuning_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/small_file.h"
#include "engine/platform/json_paths.h"
#include "packages/vehicle/vehicle_tuning_fields.h"

namespace vehicle {
namespace {

using Json = nlohmann::json;

// ---- parsing ----------------------------------------------------------------------------------

// The keys of every section in file order, from the field list.
using SectionKeys = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Visits a tuning for its names alone and ignores the values. A Section call has to come first,
// because Field appends to the last section and back() on an empty list is undefined.
struct KeyCollector {
    SectionKeys sections;
    void Section(const char* name) { sections.push_back({name, {}}); }
    template <class T>
    void Field(const char* key, const T&) {
        sections.back().second.push_back(key);
    }
};

const SectionKeys& Sections() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const auto sections = [] {
        KeyCollector keys;
        // Its values do not matter; the walk just needs an object to visit.
        const VehicleTuning any;
        VisitTuningFields(any, keys);
        return keys.sections;
    }();
    return sections;
}

std::string Index(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

// Fills a tuning from a parsed document; stops at the first problem ("path: what").
class Reader {
public:
    explicit Reader(const Json& root) : root_(root) {}

    void Section(const char* name) {
        section_ = name;
        // Stays null if the section is missing or not an object, and Find then yields nothing for
        // its keys.
        current_ = nullptr;
        if (Failed()) return;
        const auto it = root_.find(name);
        if (it == root_.end()) return Fail(section_, "missing");
        if (!it->is_object()) return Fail(section_, "expected an object");
        current_ = &*it;
    }
    void Field(const char* key, float& out) {
        if (const Json* value = Find(key)) Number(*value, Path(key), out);
    }
    void Field(const char* key, engine::Vec3& out) {
        const Json* value = Find(key);
        if (!value) return;
        const std::string path = Path(key);
        // The size is checked before indexing, so exactly three elements are read below.
        if (!value->is_array() || value->size() != 3) return Fail(path, "expected an array of 3 numbers");
        Number((*value)[0], Index(path, 0), out.x);
        Number((*value)[1], Index(path, 1), out.y);
        Number((*value)[2], Index(path, 2), out.z);
    }
    void Field(const char* key, std::vector<float>& out) {
        const Json* value = Find(key);
        if (!value) return;
        const std::string path = Path(key);
        if (!value->is_array()) return Fail(path, "expected an array of numbers");
        out.assign(value->size(), 0.0f);
        // After one bad element Number returns at once for the rest, so the lowest bad index is
        // the one reported.
        for (std::size_t i = 0; i < value->size(); ++i) Number((*value)[i], Index(path, i), out[i]);
    }
    void Field(const char* key, std::vector<TorquePoint>& out) {
        const Json* value = Find(key);
        if (!value) return;
        const std::string path = Path(key);
        if (!value->is_array()) return Fail(path, "expected an array of {\"rpm\", \"torque_nm\"} points");
        // An empty array gets through here as an empty curve; Validate rejects it.
        out.assign(value->size(), TorquePoint{});
        for (std::size_t i = 0; i < value->size(); ++i) {
            const Json& point = (*value)[i];
            const std::string at = Index(path, i);
            if (!point.is_object()) return Fail(at, "expected an object {\"rpm\", \"torque_nm\"}");
            // UnknownField looks only at sections and their keys, so the names inside a point have
            // to be checked here.
            for (const auto& [name, ignored] : point.items())
                if (name != "rpm" && name != "torque_nm") return Fail(at + "." + name, "unknown field");
            // Both names must be known to exist before the reads below: operator[] on a const Json
            // is undefined for a missing key.
            for (const char* name : {"rpm", "torque_nm"})
                if (!point.contains(name)) return Fail(at + "." + name, "missing");
            Number(point["rpm"], at + ".rpm", out[i].rpm);
            Number(point["torque_nm"], at + ".torque_nm", out[i].torqueNm);
        }
    }
    void Field(const char* key, DriveWheels& out) {
        const Json* value = Find(key);
        if (!value) return;
        // get<std::string>() throws for other types, hence the test first. A number here ends in
        // the same message as a misspelt name.
        const std::string text = value->is_string() ? value->get<std::string>() : std::string();
        if (text == "rear") {
            out = DriveWheels::Rear;
        } else if (text == "front") {
            out = DriveWheels::Front;
        } else if (text == "all") {
            out = DriveWheels::All;
        } else {
            Fail(Path(key), "expected \"rear\", \"front\" or \"all\"");
        }
    }

    bool Failed() const { return !problem_.empty(); }
    const std::string& Problem() const { return problem_; }
    void Fail(const std::string& path, const std::string& what) {
        // Keeps the first problem and drops later ones. The stored text holds at least the
        // separator, so Failed() can use emptiness as its flag.
        if (!Failed()) problem_ = path + ": " + what;
    }

private:
    std::string Path(const char* key) const { return section_ + "." + key; }
    // The Field overloads all look their value up here, so once a problem is stored the rest of
    // the walk leaves the tuning alone.
    const Json* Find(const char* key) {
        if (Failed() || !current_) return nullptr;
        const auto it = current_->find(key);
        if (it == current_->end()) {
            Fail(Path(key), "missing");
            return nullptr;
        }
        return &*it;
    }
    void Number(const Json& value, const std::string& path, float& out) {
        if (Failed()) return;
        if (!value.is_number()) return Fail(path, "expected a number");
        const double d = value.get<double>();
        // Checked before the cast, since converting a double beyond float's range is undefined.
        // For example 1e39 is a fine double but exceeds the largest float, about 3.4e38.
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
            return Fail(path, "number out of range");
        out = static_cast<float>(d);
    }

    // Borrowed, and current_ points into it, so the document must outlive the reader.
    const Json& root_;
    const Json* current_ = nullptr;
    std::string section_;
    std::string problem_;
};

// Names the first section or key the field list does not know.
std::string UnknownField(const Json& root) {
    const auto& sections = Sections();
    // nlohmann::json keeps object keys sorted, so the name reported is the first by spelling, not
    // by place in the text.
    for (const auto& [name, value] : root.items()) {
        // The init-capture makes a plain reference, as not every compiler lets a lambda capture a
        // structured binding.
        const auto it = std::find_if(sections.begin(), sections.end(), [&name = name](const auto& s) { return s.first == name; });
        if (it == sections.end()) return name;
        if (!value.is_object()) continue;  // the reader reports the type
        for (const auto& [key, ignored] : value.items())
            if (std::find(it->second.begin(), it->second.end(), key) == it->second.end()) return name + "." + key;
    }
    return {};
}

// ---- writing ----------------------------------------------------------------------------------

// The shortest decimal that reads back (as the reader does: a double made a float) to `v`.
std::string FloatText(float v) {
    char buffer[64];
    // Takes the same route as Reader::Number, text to double to float, so the test matches what
    // loading will do.
    auto readsBack = [&buffer, v](const char* end) {
        double back = 0.0;
        std::from_chars(buffer, end, back);
        return static_cast<float>(back) == v;
    };
    auto done = std::to_chars(buffer, buffer + sizeof buffer, v);  // shortest for a float
    // The shortest float text can round differently when read through a double, so digits are
    // added until it reads back. Seventeen are enough to pin down any double, and so any float.
    for (int digits = 9; !readsBack(done.ptr) && digits <= 17; ++digits)
        done = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, digits);
    return std::string(buffer, done.ptr);
}

// Builds the text directly, which keeps sections and keys in field-list order and floats in their
// shortest form. After the walk the last section and the outer object are still open; TuningToJson
// closes them.
struct Writer {
    std::string out = "{\n";
    bool firstSection = true, firstField = true;

    void Section(const char* name) {
        // A visitor is not told when a section ends, so the next one closes it.
        if (!firstSection) out += "\n  },\n";
        out += "  \"" + std::string(name) + "\": {\n";
        firstSection = false;
        // Starts the comma count afresh, so the section's first key has no comma before it.
        firstField = true;
    }
    void Key(const char* key) {
        if (!firstField) out += ",\n";
        out += "    \"" + std::string(key) + "\": ";
        firstField = false;
    }
    void Field(const char* key, float v) {
        Key(key);
        out += FloatText(v);
    }
    void Field(const char* key, const engine::Vec3& v) {
        Key(key);
        out += "[" + FloatText(v.x) + ", " + FloatText(v.y) + ", " + FloatText(v.z) + "]";
    }
    void Field(const char* key, const std::vector<float>& list) {
        Key(key);
        out += "[";
        for (std::size_t i = 0; i < list.size(); ++i) out += (i ? ", " : "") + FloatText(list[i]);
        out += "]";
    }
    void Field(const char* key, const std::vector<TorquePoint>& curve) {
        Key(key);
        out += "[";
        // One point per line. The std::string is needed because two string literals cannot be
        // added with +.
        for (std::size_t i = 0; i < curve.size(); ++i)
            out += std::string(i ? "," : "") + "\n      {\"rpm\": " + FloatText(curve[i].rpm) +
                   ", \"torque_nm\": " + FloatText(curve[i].torqueNm) + "}";
        out += curve.empty() ? "]" : "\n    ]";
    }
    void Field(const char* key, DriveWheels drive) {
        Key(key);
        // These words must stay the ones Reader accepts, or a written file would not load again.
        out += drive == DriveWheels::Front ? "\"front\"" : (drive == DriveWheels::All ? "\"all\"" : "\"rear\"");
    }
};

}  // namespace

std::optional<VehicleTuning> LoadTuningFile(const std::filesystem::path& file, std::string& error) {
    std::string problem;
    const std::optional<std::string> text = engine::ReadSmallRegularFile(file, kMaxTuningFileBytes, "tuning file", problem);
    if (!text) {
        error = file.string() + ": " + problem;
        return std::nullopt;
    }
    // The path goes along as the source name, so errors in the content start the same way as
    // errors in reading.
    return TuningFromJson(*text, file.string(), error);
}

std::optional<VehicleTuning> TuningFromJson(std::string_view text, std::string_view source, std::string& error) {
    const std::string prefix = std::string(source) + ": ";
    engine::JsonPathTracker paths;
    Json root;
    try {
        // The parser copies its callback; std::ref makes that copy report to this tracker, which
        // is read again after the parse.
        root = Json::parse(text.begin(), text.end(), std::ref(paths));
    } catch (const Json::parse_error& e) {
        error = prefix + "not valid JSON at " + engine::JsonErrorPosition(text, e.byte);
        return std::nullopt;
    } catch (const Json::out_of_range&) {  // a number beyond a double
        error = prefix + (paths.Here().empty() ? "" : paths.Here() + ": ") + "number out of range";
        return std::nullopt;
    }
    // An array or a bare number is valid JSON but has no sections to look up.
    if (!root.is_object()) {
        error = prefix + "expected a JSON object of sections";
        return std::nullopt;
    }
    // The parsed object holds one value per key, so a repeat can be seen only through the tracker.
    if (!paths.Duplicate().empty()) {
        error = prefix + paths.Duplicate() + ": given twice";
        return std::nullopt;
    }
    // Comes before the reading so that a misspelt key is named itself: "body.masskg" is called
    // unknown, rather than "body.mass_kg" missing.
    if (const std::string unknown = UnknownField(root); !unknown.empty()) {
        error = prefix + unknown + ": unknown field";
        return std::nullopt;
    }
    // Starts from the defaults, but they are no fallback: a listed key that is absent makes the
    // reader fail.
    VehicleTuning tuning;
    Reader reader(root);
    VisitTuningFields(tuning, reader);
    if (reader.Failed()) {
        error = prefix + reader.Problem();
        return std::nullopt;
    }
    if (const auto problems = tuning.Validate(); !problems.empty()) {
        // The error is one line, so only the first of the problems is passed on.
        error = prefix + problems.front();
        return std::nullopt;
    }
    return tuning;
}

std::string TuningToJson(const VehicleTuning& tuning) {
    Writer writer;
    VisitTuningFields(tuning, writer);
    // Closes the last section and the outer object, which the writer leaves open.
    return writer.out + "\n  }\n}\n";
}

// Gives the same "section.key" spelling as the reader's messages, in field-list order.
std::vector<std::string> TuningFieldPaths() {
    std::vector<std::string> paths;
    for (const auto& [section, keys] : Sections())
        for (const std::string& key : keys) paths.push_back(section + "." + key);
    return paths;
}

}  // namespace vehicle
