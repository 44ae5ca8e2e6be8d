#pragma once
// Opening web links (privacy page, more games, store page) outside the game.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // Hands `url` to the desktop; false when refused or when it could not be started.
    virtual bool Open(const std::string& url) = 0;
    // Called once per frame; openers that start processes tidy up after them here.
    virtual void Poll() {}

    // Safe links that could not be opened: the opener program could not be started, or it
    // ended with a failure (found by Poll, later than Open returned). For the screens that
    // say so; refused unsafe links are not counted.
    uint64_t FailureCount() const { return failures_; }

protected:
    // IsSafeLink, with one "link: refused ..." log line when the link fails it.
    static bool AdmitLink(std::string_view url);
    void CountFailure() { ++failures_; }

private:
    uint64_t failures_ = 0;
};

// Opens nothing; remembers what it was asked to open. For tests and headless runs.
class RecordingLinkOpener final : public LinkOpener {
public:
    bool Open(const std::string& url) override;

    // Safe links, in the order they were opened.
    const std::vector<std::string>& Opened() const { return opened_; }
    // Links that failed IsSafeLink and were not opened.
    const std::vector<std::string>& Refused() const { return refused_; }

private:
    std::vector<std::string> opened_;
    std::vector<std::string> refused_;
};

}  // namespace engine
