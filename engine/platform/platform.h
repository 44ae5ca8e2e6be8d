#pragma once
// What the game asks of the machine it runs on: opening links, quitting, its package
// identity, its settings, and keeping the screen awake while driving.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/platform/link_opener.h"
#include "engine/platform/settings.h"

namespace engine {

inline constexpr std::string_view kDefaultPackageIdentifier = "org.busline.game";

class Platform {
public:
    // Keeps its own copy of `settings`; `opener` is borrowed and must outlive the Platform.
    Platform(const Settings& settings, LinkOpener& opener);

    bool OpenURL(const std::string& url);
    // Links that could not be opened so far this run (LinkOpener::FailureCount): a screen keeps
    // the count it has seen and says so when it grows.
    uint64_t LinkFailures() const { return opener_.FailureCount(); }

    // Asks the main loop to finish; it checks QuitRequested once per frame.
    void Quit() { quit_requested_ = true; }
    bool QuitRequested() const { return quit_requested_; }

    // Setting "PackageIdentifier"; kDefaultPackageIdentifier when missing or empty.
    std::string PackageIdentifier() const;
    std::string Setting(std::string_view key, std::string_view fallback) const;

    void SetKeepScreenAwake(bool keep_awake);
    bool KeepScreenAwake() const { return keep_screen_awake_; }
    // Installed by the window layer. Called at once with the current state, then on each
    // change. An empty function removes the control.
    void SetScreenSaverControl(std::function<void(bool keep_awake)> control);

    // Once per frame.
    void Poll() { opener_.Poll(); }

private:
    Settings settings_;
    LinkOpener& opener_;
    std::function<void(bool)> screen_saver_control_;
    bool keep_screen_awake_ = false;
    bool quit_requested_ = false;
};

}  // namespace engine
