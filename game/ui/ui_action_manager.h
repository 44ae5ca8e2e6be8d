#pragma once
// One motion effect of a menu widget, chosen in the scene: it starts each time the widget is
// shown and stops (the widget reset) each time it is hidden.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"

namespace game {

enum class ActionType : int32_t {
    DONOTHING = 0,
    SHAKESCALE = 1,
    SHAKEPOSITION = 2,
    PUNCH = 3,
    BLINKEYEFAST = 4,
    BLINKEYESLOW = 5,
    PUNCHLOGO = 6,
    SCALEONE = 7,
};

class UIActionManager : public engine::Component {
public:
    UIActionManager();

    ActionType actionType = ActionType::DONOTHING;
    float Duration = 2.0f;   // shake, seconds
    float Strength = 0.1f;
    int32_t Vibrato = 10;
    float Randomness = 90.0f;
    float PDuration = 0.8f;  // punch, seconds
    int32_t PVibrato = 10;
    float PElasticity = 1.0f;
    std::vector<engine::Ref<engine::Image>> ImagesToFade;  // faded out by SCALEONE

    void ShakeScale();
    void ShakePosition();
    void Punch();
    void ScaleOne();
    void BlinkEye();
    void PunchLogo();
    void FadeImages();
    void ResetScale();
    void SetDefaultColor();
    // A press bump for a button: the parent swells a little, then snaps back.
    void DoScale();

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void KillTweens();
};

}  // namespace game
