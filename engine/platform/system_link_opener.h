#pragma once
// Opens links with the desktop's opener program (xdg-open), started directly with an
// argument vector: the link is one argument and no shell ever sees it. A program that cannot
// be started, or that exits with a failure (xdg-open finding no browser), counts as a failure.
#include <string>
#include <vector>

#include <sys/types.h>

#include "engine/platform/link_opener.h"

namespace engine {

class SystemLinkOpener final : public LinkOpener {
public:
    // `program` is looked up on PATH unless it contains a '/'.
    explicit SystemLinkOpener(std::string program = "xdg-open");
    // Reaps children that have finished and leaves running ones alone (see the .cpp).
    ~SystemLinkOpener() override;
    SystemLinkOpener(const SystemLinkOpener&) = delete;
    SystemLinkOpener& operator=(const SystemLinkOpener&) = delete;

    bool Open(const std::string& url) override;
    // Reaps finished children without waiting; once per frame.
    void Poll() override;

    // Children started and not reaped yet.
    const std::vector<pid_t>& Children() const { return children_; }
    // Blocks until every child has exited and is reaped.
    void WaitForChildrenForTest();

private:
    // True when `pid` is gone for good (reaped now, or no longer ours to reap).
    // A child that ended with a failure status or by a signal counts as a failed link.
    bool Reap(pid_t pid, int wait_flags);

    std::string program_;
    std::vector<pid_t> children_;
};

}  // namespace engine
