#pragma once
// TEMPORARY, until the menus exist: keeps the ad service at work in the first scene so that a
// run shows and tests it end to end. Three seconds in it shows the standing and the big
// banner; then, every few seconds, it runs an interstitial placement (show, wait for the
// move-on flag, log how long it took) and asks for a rewarded video with no purpose.
#include "engine/core/component.h"
#include "engine/core/routine.h"

class TemporaryAdsExercise : public engine::Component {
public:
    float pauseSeconds = 6.0f;  // between two placements, scaled time

protected:
    void OnStarted() override;

private:
    engine::Routine Run();
};
