/*
 * Passes link requests to a borrowed opener and setting lookups to a private copy of the settings.
 * It also remembers whether the screen should stay awake, so a request and the window layer's
 * control function can arrive in either order.
 */
#include "engine/platform/platform.h"

#include <utility>

namespace engine {

Platform::Platform(const Settings& settings, LinkOpener& opener)
    : settings_(settings), opener_(opener) {}

bool Platform::OpenURL(const std::string& url) { return opener_.Open(url); }

std::string Platform::PackageIdentifier() const {
    std::string identifier = settings_.GetString("PackageIdentifier", kDefaultPackageIdentifier);
    // An empty identifier would turn the store link into the store's front page.
    return identifier.empty() ? std::string(kDefaultPackageIdentifier) : identifier;
}

std::string Platform::Setting(std::string_view key, std::string_view fallback) const {
    return settings_.GetString(key, fallback);
}

void Platform::SetKeepScreenAwake(bool keep_awake) {
    // A repeated request stops here, so from this method the control runs only on a real change.
    if (keep_awake == keep_screen_awake_) return;
    keep_screen_awake_ = keep_awake;
    if (screen_saver_control_) screen_saver_control_(keep_screen_awake_);
}

void Platform::SetScreenSaverControl(std::function<void(bool keep_awake)> control) {
    screen_saver_control_ = std::move(control);
    if (screen_saver_control_) screen_saver_control_(keep_screen_awake_);
}

}  // namespace engine
