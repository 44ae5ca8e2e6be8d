/*
 * Turns a handler name into a click entry on a button that calls the matching PlayUI method.
 * Handlers without parameters come from a constant table of member pointers; the one that takes an
 * argument is matched before it. The lambdas hold the screen weakly and resolve it at click time.
 */
#include "game/level/play_buttons.h"

#include <functional>
#include <string_view>

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "game/level/play_ui.h"

namespace game {
namespace {

using Handler = void (PlayUI::*)();

struct NamedHandler {
    std::string_view name;
    Handler handler;
};

constexpr NamedHandler kHandlers[] = {
    {"OnPauseClick", &PlayUI::OnPauseClick},
    {"OnResumeClick", &PlayUI::OnResumeClick},
    {"OnOpenBusDoorClick", &PlayUI::OnOpenBusDoorClick},
    {"OnDoubleRewardClick", &PlayUI::OnDoubleRewardClick},
    {"OnCloseDoubleRewardPanel", &PlayUI::OnCloseDoubleRewardPanel},
    {"OnNextLevel", &PlayUI::OnNextLevel},
    {"OnReplay", &PlayUI::OnReplay},
    {"OnHomeClick", &PlayUI::OnHomeClick},
    {"OnHeadlightsOnOff", &PlayUI::OnHeadlightsOnOff},
    {"OnChangeCameraClick", &PlayUI::OnChangeCameraClick},
    {"RateUs", &PlayUI::RateUs},
    {"CloseFeedbackPanel", &PlayUI::CloseFeedbackPanel},
};

}  // namespace

bool BindPlayButton(engine::Button& button, PlayUI& screen, const std::string& handler, const std::string& argument) {
    engine::Ref<PlayUI> target = engine::RefTo(&screen);
    if (handler == "OnETYesNoButtonClick") {
        // The argument is captured by value, since the click comes long after the caller's string
        // may be gone.
        button.AddClick(handler, argument, [target, argument] {
            if (PlayUI* s = target.Get()) s->OnETYesNoButtonClick(argument);
        });
        return true;
    }
    for (const NamedHandler& entry : kHandlers) {
        if (entry.name != handler) continue;
        const Handler method = entry.handler;
        // The argument only labels this entry; the method is called without it.
        button.AddClick(handler, argument, [target, method] {
            if (PlayUI* s = target.Get()) (s->*method)();
        });
        return true;
    }
    engine::Log("play screen: no handler '" + handler + "' to bind");
    return false;
}

}  // namespace game
