#pragma once
// Binding the play screen's buttons by handler name, as a scene script does, so that scripted
// play and tests find each button by the handler it calls (and its bound argument).
#include <string>

namespace engine {
class Button;
}

namespace game {

class PlayUI;

// Adds a click entry named `handler` with `argument` to `button`, calling that handler of
// `screen` (held weakly: a click after the screen is gone does nothing). Handlers: OnPauseClick,
// OnResumeClick, OnOpenBusDoorClick, OnETYesNoButtonClick ("Yes"/"No"), OnDoubleRewardClick,
// OnCloseDoubleRewardPanel, OnNextLevel, OnReplay, OnHomeClick, OnHeadlightsOnOff,
// OnChangeCameraClick, RateUs, CloseFeedbackPanel. An unknown handler logs one line, binds
// nothing and returns false.
bool BindPlayButton(engine::Button& button, PlayUI& screen, const std::string& handler,
                    const std::string& argument = "");

}  // namespace game
