// The settings panel: each choice is stored at once; sound, control type and quality also take
// effect at once, the rest when a level is built. The highlights and ticks are drawn from the
// store every time the menu opens.
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/slider.h"
#include "game/ads/ads_manager.h"
#include "game/menus/main_menu.h"
#include "game/sound/sound_manager.h"
#include "game/state/game_manager.h"
#include "game/state/game_utils.h"
#include "packages/vehicle/controls_driver_input.h"
#include "packages/vehicle/controls_mobile.h"

namespace game {
namespace {

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

// Shows the highlight of option `chosen` (0-based) of a row and hides the others.
void Highlight(std::initializer_list<const engine::Ref<engine::GameObject>*> row, int32_t chosen) {
    int32_t index = 0;
    for (const engine::Ref<engine::GameObject>* glow : row) SetShown(*glow, index++ == chosen);
}

void PlayClick() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayButtonClickSound();
}

bool IsOneOf(int32_t value, int32_t count) { return value >= 0 && value < count; }

// The stored numbers (0 touch, 1 wheel, 2 tilt) name the package's modes through its own map.
void ApplyControlType(int32_t type) { vehicle::MobileControls::SetMode(vehicle::ControlModeFromStored(type)); }

void ApplyQuality(engine::World& world, int32_t level) {
    if (auto* renderer = world.Service<engine::Renderer>()) renderer->SetQuality(level);
}

// Flips a stored 0/1 switch and its tick; any other stored value is left as it is.
void Toggle(const engine::Ref<engine::GameObject>& tick, int32_t (GameManager::*get)() const,
            void (GameManager::*update)(int32_t)) {
    if (GameManager* game = GameManager::Instance()) {
        const int32_t status = (game->*get)();
        if (status == 0 || status == 1) {
            const int32_t next = 1 - status;
            SetShown(tick, next == 1);
            (game->*update)(next);
        }
    }
    PlayClick();
}

}  // namespace

void MainMenu::SetDefaultSettings() {
    GameManager* game = GameManager::Instance();
    if (SoundManager* sound = SoundManager::Instance()) {
        const int32_t status = sound->GetSoundStatus();
        if (status == 0 || status == 1) Highlight({&SoundOffGlow, &SoundOnGlow}, status);
    }
    if (!game) return;
    if (const int32_t type = game->GetControlType(); IsOneOf(type, 3)) {
        ApplyControlType(type);
        Highlight({&TouchControlGlow, &SteeringControlGlow, &TiltControlGlow}, type);
    }
    if (const int32_t side = game->GetControlSide(); IsOneOf(side, 2))
        Highlight({&LeftControlGlow, &RightControlGlow}, side);
    if (const int32_t quality = game->GetGraphics(); IsOneOf(quality, 3)) {
        ApplyQuality(GetWorld(), quality);
        Highlight({&LowGlow, &MediumGlow, &HighGlow}, quality);
    }
    // A changed value runs the slider's handler, which stores it back within the slider's range.
    if (engine::Slider* slider = CameraFarSlider.Get()) {
        const engine::KeyValueStore* store = game->Store();
        const int32_t far = store ? store->GetInt(GameUtils::CAMERA_FAR, GameUtils::DEFAULT_CAMERA_FAR)
                                  : GameUtils::DEFAULT_CAMERA_FAR;
        slider->SetValue(static_cast<float>(far));
    }
    SetShown(TrafficTick, game->GetTrafficStatus() == 1);
    SetShown(MapTick, game->GetMiniMapStatus() == 1);
    SetShown(ArrowTick, game->GetArrowStatus() != 0);
}

void MainMenu::OnSettingsClick() {
    PlayClick();
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowBigBanner();
    SetShown(SettingsPanel, true);
}

void MainMenu::SetSound(int32_t s) {
    if (s == 0 || s == 1) {
        Highlight({&SoundOffGlow, &SoundOnGlow}, s);
        if (SoundManager* sound = SoundManager::Instance()) sound->UpdateSoundStatus(s);
    }
    PlayClick();  // silent once the sound is off: the listener's volume is 0 by now
}

void MainMenu::SetControl(int32_t c) {
    if (IsOneOf(c, 3)) {
        ApplyControlType(c);
        Highlight({&TouchControlGlow, &SteeringControlGlow, &TiltControlGlow}, c);
        if (GameManager* game = GameManager::Instance()) game->UpdateControlType(c);
    }
    PlayClick();
}

void MainMenu::SetControlSide(int32_t s) {
    if (IsOneOf(s, 2)) {
        Highlight({&LeftControlGlow, &RightControlGlow}, s);
        if (GameManager* game = GameManager::Instance()) game->UpdateControlSide(s);
    }
    PlayClick();
}

void MainMenu::SetQuality(int32_t q) {
    if (IsOneOf(q, 3)) {
        ApplyQuality(GetWorld(), q);
        Highlight({&LowGlow, &MediumGlow, &HighGlow}, q);
        if (GameManager* game = GameManager::Instance()) game->UpdateGraphicsSettings(q);
    }
    PlayClick();
}

// Held in memory only: the next save of any other setting, or the clean quit, writes it out.
void MainMenu::OnCameraFarValueChange() {
    const engine::Slider* slider = CameraFarSlider.Get();
    GameManager* game = GameManager::Instance();
    engine::KeyValueStore* store = game ? game->Store() : nullptr;
    if (!slider || !store) return;
    store->SetInt(GameUtils::CAMERA_FAR, static_cast<int32_t>(std::floor(slider->Value())));
}

void MainMenu::SetTraffic() { Toggle(TrafficTick, &GameManager::GetTrafficStatus, &GameManager::UpdateTrafficStatus); }
void MainMenu::SetMiniMap() { Toggle(MapTick, &GameManager::GetMiniMapStatus, &GameManager::UpdateMiniMapStatus); }
void MainMenu::SetArrow() { Toggle(ArrowTick, &GameManager::GetArrowStatus, &GameManager::UpdateArrowStatus); }

}  // namespace game
