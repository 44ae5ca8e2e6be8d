/*
 * Prepares the play screen, keeps its gear glows in step with the bus and answers its driving
 * buttons. OnCreated undoes what an earlier scene may have left behind, publishes the screen and
 * places the driving widgets; OnStarted then schedules the level timer. The click handlers pass
 * their work to the Gameplay and GameManager instances and do without them when they are absent.
 */
#include "game/level/play_ui.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/ads_manager.h"
#include "game/level/gameplay.h"
#include "game/sound/sound_manager.h"
#include "game/state/game_manager.h"
#include "packages/vehicle/car_controller.h"

namespace game {

// Each new screen replaces this in OnCreated; being weak, it does not keep an old screen alive.
engine::Ref<PlayUI> PlayUI::instance_;

namespace {

constexpr float kPlayMusicVolume = 0.2f;

// The rect of `widget` takes the anchors and pivot of `reference`, then its pivot goes where the
// reference's pivot is on the canvas.
void PlaceAt(engine::RectTransform* widget, const engine::RectTransform* reference) {
    if (!widget || !reference) return;
    // Copied before the offset is worked out, because the sums below use the widget's new anchors
    // and pivot.
    widget->anchorMin = reference->anchorMin;
    widget->anchorMax = reference->anchorMax;
    widget->pivot = reference->pivot;
    const engine::UiVec2 goal = reference->PivotPosition();
    // anchoredPosition is the pivot's offset in the parent's local units: map the goal there.
    const engine::RectTransform* parent = widget->ParentRect();
    // A widget without a parent rect is measured against the canvas root instead.
    const engine::RectPlacement base =
        parent ? parent->Placement() : engine::CanvasRootPlacement(engine::CanvasMetricsOf(widget->Object()));
    const engine::UiVec2 inParent = base.toCanvas.Inverse().Apply(goal);
    const engine::UiRect& area = base.local;
    const engine::UiVec2 anchorLow = area.Min() + engine::Scale(widget->anchorMin, area.Size());
    const engine::UiVec2 anchorHigh = area.Min() + engine::Scale(widget->anchorMax, area.Size());
    // The point from which the offset counts: the pivot's share of the way between the two
    // anchors. In a parent running from -100 to 100 with both anchors at 1 it is 100, so a goal of
    // 80 gives an offset of -20; with anchors 0 and 1 and pivot 0.5 it is 0, and the offset is 80.
    const engine::UiVec2 reference0 = anchorLow + engine::Scale(anchorHigh - anchorLow, widget->pivot);
    widget->anchoredPosition = inParent - reference0;
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

}  // namespace

PlayUI::PlayUI() {
    // OnStarted invokes the timer by this string, so the two names must stay the same.
    Expose("StartTimer", &PlayUI::StartTimer);
}

bool PlayUI::IsShown(const engine::Ref<engine::GameObject>& panel) const {
    const engine::GameObject* o = panel.Get();
    return o && o->ActiveInHierarchy();
}

void PlayUI::PlayClick() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayButtonClickSound();
}

void PlayUI::OnCreated() {
    GetWorld().SetTimeScale(1.0f);  // a previous scene may have left it at 0
    SetShown(LoadingPanel, true);
    GameManager* gameManager = GameManager::Instance();
    // EndLevel refuses to act while this flag is set, so a level played after an ended one could
    // neither fail nor complete.
    if (gameManager) gameManager->IsGameEnded = false;
    SoundManager* sound = SoundManager::Instance();
    if (sound)
        if (engine::AudioSource* music = sound->backgroundLoop.Get()) music->SetVolume(kPlayMusicVolume);
    instance_ = engine::RefTo(this);
    PublishedScreen<PlayRewardScreen>::Publish(*this);
    // EndLevel stops the sound and OnReplay does not resume it, so a replayed level relies on this
    // call.
    if (sound) sound->ResumeSound();
    if (gameManager) gameManager->IsGameFirstLoopCompleted = true;
    // Made here, outside any contact, the ad service is live before a level can end.
    if (AdsManager* ads = AdsManager::Instance()) ads->HideBigBanner();
    ApplySettings();
}

void PlayUI::OnStarted() { Invoke("StartTimer", 2.0f); }

void PlayUI::OnUpdate() {
    const Gameplay* bus = Gameplay::Instance();
    const auto* car = bus ? bus->Object().GetComponent<vehicle::CarController>() : nullptr;
    // Without a bus or its controller the glows stay as they were.
    if (!car) return;
    // At most one glow is lit; a selector value other than these three turns them all off.
    const vehicle::GearSelector gear = car->Selector();
    SetShown(DGlow, gear == vehicle::GearSelector::Drive);
    SetShown(NGlow, gear == vehicle::GearSelector::Neutral);
    SetShown(RGlow, gear == vehicle::GearSelector::Reverse);
}

void PlayUI::ApplySettings() {
    GameManager* gameManager = GameManager::Instance();
    if (!gameManager) return;
    const int32_t type = gameManager->GetControlType();
    const int32_t side = gameManager->GetControlSide();
    // Checked for all types at once: the tilt case would otherwise treat an unknown side as the
    // right one.
    if (side != 0 && side != 1) return;
    engine::RectTransform* gear = Gear ? Gear->GetComponent<engine::RectTransform>() : nullptr;
    switch (type) {
        case 0:  // touch buttons
            // Side 0 needs no move here, as the scene is already laid out for it; the same goes
            // for the steering wheel.
            if (side == 1) {
                PlaceAt(Gas.Get(), GasPositionInRightControl.Get());
                PlaceAt(Brake.Get(), BrakePositionInRightControl.Get());
                PlaceAt(RightButton.Get(), RightButtonPositionInRightControl.Get());
                PlaceAt(LeftButton.Get(), LeftButtonPositionInRightControl.Get());
                PlaceAt(gear, GearPositionInRightControl.Get());
            }
            break;
        case 1:  // steering wheel
            if (side == 1) {
                engine::Log("RightControl");
                PlaceAt(Gas.Get(), GasPositionInRightControl.Get());
                PlaceAt(Brake.Get(), BrakePositionInRightControl.Get());
                PlaceAt(gear, GearPositionInRightControl.Get());
                PlaceAt(Steering.Get(), SteeringPositionInRightControl.Get());
            }
            break;
        case 2:  // tilt
            // Tilt has a brake place of its own for each side. Side 0 moves nothing else, while
            // side 1 shares the gas and gear places with the other control types.
            if (side == 0) {
                PlaceAt(Brake.Get(), BrakePositionInTiltLeftControl.Get());
            } else {
                PlaceAt(Gas.Get(), GasPositionInRightControl.Get());
                PlaceAt(Brake.Get(), BrakePositionInTiltRightControl.Get());
                PlaceAt(gear, GearPositionInRightControl.Get());
            }
            break;
        default: break;  // the scene's layout stays
    }
}

void PlayUI::OnHeadlightsOnOff() {
    // The flag leads, and both the bus lights and the button glow are set from it, so they cannot
    // drift apart.
    IsHeadlightsOn = !IsHeadlightsOn;
    if (Gameplay* bus = Gameplay::Instance()) SetShown(bus->Headlights, IsHeadlightsOn);
    SetShown(HeadlightButtonGlow, IsHeadlightsOn);
    PlayClick();
}

void PlayUI::OnOpenBusDoorClick() {
    // Hidden at the first press, so the same button cannot ask for the door twice.
    SetShown(OpenGateButton, false);
    if (Gameplay* bus = Gameplay::Instance()) bus->OpenDoor();
}

void PlayUI::OnChangeCameraClick() {
    if (Gameplay* bus = Gameplay::Instance()) {
        const engine::GameObject* parking = bus->ParkingCamera.Get();
        // While the parking camera is active the view stays on it and the press only clicks. A
        // missing parking camera does not block the change.
        if (!parking || !parking->ActiveInHierarchy()) bus->ChangeCamera();
    }
    PlayClick();
}

void PlayUI::ShowFeedbackPanel() { SetShown(FeedbackPanel, true); }

void PlayUI::RateUs() {
    PlayClick();
    SetShown(FeedbackPanel, false);
    if (GameManager* gameManager = GameManager::Instance()) gameManager->OpenPrivacyPolicy();
}

void PlayUI::CloseFeedbackPanel() {
    PlayClick();
    SetShown(FeedbackPanel, false);
}

}  // namespace game
