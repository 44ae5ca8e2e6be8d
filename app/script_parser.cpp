/*
 * Turns script text into typed steps and line-numbered errors. ParseScript cuts the text into
 * lines and passes each one that is neither blank nor a comment to ParseLine, which looks up the
 * first word in kShapes and lets that row's Argument choose what is read next. TakeWord shortens a
 * view shared by those reads, so the order of the calls is the order of the words on the line. A
 * bad line yields an error and no step, and parsing goes on to the next. LoadScript reads the file
 * first and puts its path before each error.
 */
#include "app/script_parser.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "engine/core/small_file.h"

namespace app {
namespace {

// Names and seconds are taken as single words. Rest swallows what remains of the line, blanks
// included, so it can only come last.
enum class Argument { None, Name, NameAndSeconds, Seconds, NameAndRest, Rest };

struct StepShape {
    std::string_view word;
    ScriptStepKind kind;
    Argument argument;
    std::string_view what;  // what the argument is, for "needs ..." errors
};

// ParseLine and ShapeList both walk this table, so a row added here is at once recognised and
// listed in the unknown-step message.
constexpr StepShape kShapes[] = {
    {"wait", ScriptStepKind::Wait, Argument::Seconds, "a number of seconds"},
    {"tap", ScriptStepKind::Tap, Argument::Name, "a button's name or handler"},
    {"hold", ScriptStepKind::Hold, Argument::NameAndSeconds, "a button's name or handler and a number of seconds"},
    {"expect-shown", ScriptStepKind::ExpectShown, Argument::Name, "an object's name"},
    {"expect-hidden", ScriptStepKind::ExpectHidden, Argument::Name, "an object's name"},
    {"expect-clickable", ScriptStepKind::ExpectClickable, Argument::Name, "a button's name or handler"},
    {"expect-unclickable", ScriptStepKind::ExpectUnclickable, Argument::Name, "a button's name or handler"},
    {"expect-text", ScriptStepKind::ExpectText, Argument::NameAndRest, "an object's name and a text"},
    {"expect-store", ScriptStepKind::ExpectStore, Argument::NameAndRest, "a key and a value"},
    {"set-store", ScriptStepKind::SetStore, Argument::NameAndRest, "a key and a value"},
    {"autoplay", ScriptStepKind::Autoplay, Argument::None, "nothing"},
    {"focus-lost", ScriptStepKind::FocusLost, Argument::None, "nothing"},
    {"screenshot", ScriptStepKind::Screenshot, Argument::Rest, "a file name"},
};

// '\r' counts as a blank so that lines ending in "\r\n" parse like the others. '\n' is not needed:
// ParseScript has already cut there.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Reads one word or one "quoted name" off the front of `rest`; nullopt at the end of the line.
// `error` is set for an unclosed quote.
std::optional<std::string> TakeWord(std::string_view& rest, std::string& error) {
    rest = Trim(rest);
    if (rest.empty()) return std::nullopt;
    if (rest.front() == '"') {
        const size_t close = rest.find('"', 1);
        if (close == std::string_view::npos) {
            error = "a quoted name needs its closing '\"'";
            return std::nullopt;
        }
        // `close` is counted from the opening quote: for "Pause Panel" it is 12, and the 11
        // characters from index 1 are the name.
        std::string word(rest.substr(1, close - 1));
        rest.remove_prefix(close + 1);
        // Without this test "Play"2 would quietly read as two words.
        if (!rest.empty() && !IsBlank(rest.front())) {
            error = "a blank must follow the closing '\"'";
            return std::nullopt;
        }
        // A word is returned along with the error here, so a caller has to test `error` before it
        // trusts the result.
        if (word.empty()) error = "an empty quoted name names nothing";
        return word;
    }
    size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end])) ++end;
    std::string word(rest.substr(0, end));
    rest.remove_prefix(end);
    return word;
}

// The rest of the line as a text: "" is the empty text; \n, \t and \\ are escapes.
std::string RestText(std::string_view rest) {
    rest = Trim(rest);
    // Only a bare pair of quotes is special. In any other text quotes are ordinary characters, so
    // "hi" keeps both of its own.
    if (rest == "\"\"") return {};
    std::string out;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '\\' && i + 1 < rest.size()) {
            const char next = rest[i + 1];
            // An unknown escape such as \q keeps its backslash, and so does a backslash that ends
            // the line.
            if (next == 'n' || next == 't' || next == '\\') {
                out += next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
                // Skips the escaped character too, so \\n gives a backslash and an n, not a
                // newline.
                ++i;
                continue;
            }
        }
        out += rest[i];
    }
    return out;
}

bool ParseSeconds(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // Reaching `end` rejects trailing characters as in "2s", and isfinite rejects the "inf" and
    // "nan" that from_chars accepts. `out` may already be overwritten when this returns false.
    return ec == std::errc() && ptr == end && !text.empty() && std::isfinite(out) && out >= 0.0;
}

std::string ShapeList() {
    std::string list;
    for (const StepShape& shape : kShapes) {
        if (!list.empty()) list += ", ";
        list += shape.word;
    }
    return list;
}

// One step line (already trimmed, not a comment); "" when good, else the problem.
std::string ParseLine(std::string_view line, ScriptStep& step) {
    std::string error;
    std::string_view rest = line;
    const std::optional<std::string> word = TakeWord(rest, error);
    const StepShape* shape = nullptr;
    for (const StepShape& s : kShapes)
        if (word && s.word == *word) shape = &s;
    if (!shape) return "unknown step '" + word.value_or("") + "' (the steps are " + ShapeList() + ")";
    step.kind = shape->kind;
    const std::string needs = std::string(shape->word) + " needs " + std::string(shape->what);

    if (shape->argument == Argument::Name || shape->argument == Argument::NameAndSeconds ||
        shape->argument == Argument::NameAndRest) {
        std::optional<std::string> name = TakeWord(rest, error);
        // Tested before the missing name, because an unclosed quote also comes back as nullopt and
        // deserves its own message.
        if (!error.empty()) return std::string(shape->word) + ": " + error;
        if (!name) return needs;
        step.name = std::move(*name);
    }
    if (shape->argument == Argument::Seconds || shape->argument == Argument::NameAndSeconds) {
        std::optional<std::string> number = TakeWord(rest, error);
        if (!error.empty()) return std::string(shape->word) + ": " + error;
        if (!number) return needs;
        if (!ParseSeconds(*number, step.seconds))
            return std::string(shape->word) + " needs a number of seconds (0 or more), not '" + *number + "'";
        // ParseSeconds lets 0 through, which suits wait but not hold.
        if (shape->kind == ScriptStepKind::Hold && step.seconds <= 0.0)
            return "hold needs more than 0 seconds (a tap is 'tap " + step.name + "')";
    }
    if (shape->argument == Argument::NameAndRest || shape->argument == Argument::Rest) {
        // Looks at the raw remainder, so a written "" passes as a given, empty value while nothing
        // at all is an error.
        if (Trim(rest).empty()) return needs;
        (shape->argument == Argument::Rest ? step.name : step.value) = RestText(rest);
        // An empty text is a fine value but no file name, so screenshot "" is turned down here.
        if (shape->argument == Argument::Rest && step.name.empty()) return needs;
        rest = {};
    }
    // Catches leftovers: "wait 1 2" reports that '2' is too much, and a step with no argument
    // rejects whatever follows its word.
    if (!Trim(rest).empty())
        return std::string(shape->word) + " takes " + std::string(shape->what) + "; '" + std::string(Trim(rest)) +
               "' is too much";
    return "";
}

}  // namespace

ParsedScript ParseScript(std::string_view text) {
    ParsedScript parsed;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark some editors write
    int lineNumber = 0;
    while (!text.empty()) {
        // Counted before blank lines and comments are skipped, so the numbers match the file as an
        // editor shows it.
        ++lineNumber;
        const size_t newline = text.find('\n');
        const std::string_view raw = text.substr(0, newline);
        // A last line without a newline uses up all the text, which ends the loop.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        const std::string_view line = Trim(raw);
        if (line.empty() || line.front() == '#') continue;
        ScriptStep step;
        step.line = lineNumber;
        step.written = std::string(line);
        if (std::string error = ParseLine(line, step); !error.empty())
            parsed.errors.push_back(std::to_string(lineNumber) + ": " + error);
        else
            parsed.steps.push_back(std::move(step));
    }
    return parsed;
}

ParsedScript LoadScript(const std::filesystem::path& file) {
    std::string problem;
    const std::optional<std::string> bytes = engine::ReadSmallRegularFile(file, kMaxScriptBytes, "script", problem);
    if (!bytes) return ParsedScript{{}, {file.string() + ": " + problem}};
    ParsedScript parsed = ParseScript(*bytes);
    // "7: ..." becomes "FILE:7: ...".
    for (std::string& error : parsed.errors) error = file.string() + ":" + error;
    return parsed;
}

}  // namespace app
