/*
 * Checks links before they are opened: the recording opener asks AdmitLink, then files each link
 * as opened or refused without starting anything.
 */
#include "engine/platform/link_opener.h"

#include "engine/core/log.h"
#include "engine/platform/safe_link.h"

namespace engine {

bool LinkOpener::AdmitLink(std::string_view url) {
    if (IsSafeLink(url)) return true;
    Log("link: refused unsafe link \"" + LinkForLog(url) + "\"");
    return false;
}

bool RecordingLinkOpener::Open(const std::string& url) {
    if (!AdmitLink(url)) {
        refused_.push_back(url);
        return false;
    }
    opened_.push_back(url);
    return true;
}

}  // namespace engine
