#pragma once
// Scripted play (`busline --script FILE`): a plain-text list of steps, one a line. Blank lines
// and lines whose first non-blank character is '#' are skipped. Words are separated by spaces or
// tabs; a NAME with spaces is written in double quotes. TEXT and VALUE are the rest of the line
// (trailing blanks dropped, "" for an empty text, \n \t \\ as escapes).
//   wait SECONDS              unscaled frame time (passes while paused or under a full-screen ad)
//   tap NAME                  a shown button, by its object's name or its handler ("OnPauseClick",
//                             "OnModesTypeClick(0)"), pressed and released at its middle
//   hold NAME SECONDS         the same, held down that long (a pedal)
//   expect-shown NAME         some object of that name is active in the hierarchy
//   expect-hidden NAME        every object of that name is inactive
//   expect-text NAME TEXT     the Text on that object reads exactly TEXT
//   expect-store KEY VALUE    the store's value of KEY, as text, is VALUE
//   set-store KEY VALUE       stores an int, else a float, else a string, and saves
//   autoplay                  hands the running level to the autopilot until its outcome
//   focus-lost                as when the window loses focus: keys let go, a driven level paused
//   screenshot FILE           writes the next drawn frame as a PNG (needs a window)
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace app {

enum class ScriptStepKind {
    Wait, Tap, Hold, ExpectShown, ExpectHidden, ExpectText, ExpectStore, SetStore, Autoplay, Screenshot, FocusLost,
    ExpectClickable, ExpectUnclickable
};

struct ScriptStep {
    ScriptStepKind kind = ScriptStepKind::Wait;
    int line = 0;          // 1-based line of the file
    std::string written;   // the step as written, blanks trimmed, for messages
    std::string name;      // NAME, KEY or FILE
    std::string value;     // TEXT or VALUE
    double seconds = 0.0;  // wait and hold
};

struct ParsedScript {
    std::vector<ScriptStep> steps;
    std::vector<std::string> errors;  // "7: unknown step 'tapp' ..." in line order; empty when good
};

// The largest script file read, bytes.
inline constexpr std::size_t kMaxScriptBytes = 1 << 20;

// Parses a whole script; every malformed line gets one error with its line number. O(length).
ParsedScript ParseScript(std::string_view text);
// Reads (a regular file of at most kMaxScriptBytes) and parses; errors start with "FILE:LINE: ",
// or "FILE: " when the file cannot be read.
ParsedScript LoadScript(const std::filesystem::path& file);

}  // namespace app
