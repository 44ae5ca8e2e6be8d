#pragma once
// The engine's log: plain lines, no levels. Lines go to stderr; tests can capture them.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Writes one line to the log (a newline is added). Cheap; main thread only.
void Log(std::string_view line);

// While alive, every logged line is also appended to `lines` (innermost capture wins).
// `echo` false keeps the lines off stderr, for tests that provoke errors on purpose.
class LogCapture {
public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return lines_; }
    // True when some captured line contains `text`.
    bool Contains(std::string_view text) const;

private:
    friend void Log(std::string_view line);
    std::vector<std::string> lines_;
    bool echo_;
    LogCapture* previous_;
};

}  // namespace engine
