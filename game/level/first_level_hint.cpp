/*
 * Decides once, as the loading cover lifts, whether the level about to start gets its card, then
 * fills and shows it. OnUpdate watches the cover and calls Decide, which takes the mode and level
 * from the game state, checks and marks the store, writes the lines and stops time. From then on
 * OnUpdate keeps the time scale at zero while the card is visible, until OnHintDismissClick hides
 * it and sets the scale to 1.
 */
#include "game/level/first_level_hint.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/text.h"
#include "game/level/key_binding_store.h"
#include "game/sound/sound_manager.h"
#include "game/state/game_manager.h"
#include "game/state/catalogue_items.h"

namespace game {
namespace {

bool Shown(const engine::Ref<engine::GameObject>& object) {
    const engine::GameObject* o = object.Get();
    return o && o->ActiveInHierarchy();
}

// The mode and level the game state has chosen; false when none is.
bool ChosenLevel(LevelMode& mode, int32_t& id) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return false;
    const LevelItem* item = nullptr;
    // The first flag set wins, in the order green, snow, city. `mode` may already be written when
    // false is returned, because the item is only checked afterwards.
    if (gm->IsGreenMode) {
        mode = LevelMode::Green;
        item = gm->SelectedGreenLevel();
    } else if (gm->IsSnowMode) {
        mode = LevelMode::Snow;
        item = gm->SelectedSnowLevel();
    } else if (gm->IsCityMode) {
        mode = LevelMode::City;
        item = gm->SelectedCityLevel();
    }
    if (!item) return false;
    id = item->Id;
    return true;
}

constexpr float kSmallestLineFontSize = 24.0f;

// Names only the binding in slot 0 of an action, with "-" standing for an unbound one.
std::string KeyOf(const vehicle::KeyBindings& bindings, vehicle::DriveAction action) {
    const engine::Key key = bindings.Get(action, 0);
    return key == vehicle::kNoKey ? std::string("-") : std::string(vehicle::KeyName(key));
}

}  // namespace

FirstLevelHint::FirstLevelHint() { Expose(kDismissHandler, &FirstLevelHint::OnHintDismissClick); }

std::string FirstLevelHint::StoreKey(LevelMode mode) {
    switch (mode) {
        case LevelMode::Green: return "Hint.Green";
        case LevelMode::Snow: return "Hint.Snow";
        case LevelMode::City: return "Hint.City";
    }
    return "Hint.Green";
}

std::vector<std::string> FirstLevelHint::HintLines(LevelMode mode, int32_t controlType,
                                                   const std::vector<std::string>& keys) {
    std::string steer;
    switch (controlType) {
        case 0: steer = "Steer with the \u25C0 \u25B6 buttons"; break;
        case 2: steer = "Tilt the device to steer"; break;
        default: steer = "Turn the wheel to steer"; break;
    }
    // A list shorter than five names still gives a complete line, with "-" in the gaps.
    auto key = [&keys](size_t i) { return i < keys.size() ? keys[i] : std::string("-"); };
    std::string modeLine;
    switch (mode) {
        case LevelMode::Green: modeLine = "Never touch a passenger and keep out of the water"; break;
        case LevelMode::Snow: modeLine = "Snow grips less: brake early before each bend"; break;
        case LevelMode::City: modeLine = "Mind the traffic and never touch a passenger"; break;
    }
    return {
        steer + ", GAS and BRAKE to drive",
        "Keys: " + key(0) + " " + key(1) + " " + key(2) + " " + key(3) + " to drive, " + key(4) + " opens the door",
        "Drive through the arches to the stop with the H sign",
        "At the stop tap OPEN DOOR: the passengers board",
        modeLine,
    };
}

// A start size of 30 is tried at 30, 28 and 26 and ends at 24 even if the text still wraps there;
// a size of 24 or less is left as it is.
void FirstLevelHint::FitOnOneLine(engine::Text& text, float fontSize) {
    text.fontSize = fontSize;
    while (text.fontSize > kSmallestLineFontSize && text.Layout().lines.size() > 1) text.fontSize -= 2.0f;
}

bool FirstLevelHint::IsShowing() const { return Shown(Panel); }

void FirstLevelHint::OnHintDismissClick() {
    // A click while the card is hidden must not reach the time scale, or it would set a stopped
    // level running.
    if (!IsShowing()) return;
    if (engine::GameObject* panel = Panel.Get()) panel->SetActive(false);
    GetWorld().SetTimeScale(1.0f);
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayButtonClickSound();
}

void FirstLevelHint::Decide() {
    // Set ahead of the early returns, so that a level without a card also ends the watching in
    // OnUpdate.
    decided_ = true;
    LevelMode mode = LevelMode::Green;
    int32_t id = 0;
    if (!ChosenLevel(mode, id) || id != 1) return;
    engine::KeyValueStore* store = GetWorld().Service<engine::KeyValueStore>();
    if (!store) return;
    const std::string key = StoreKey(mode);
    if (store->GetInt(key, 0) == 1) return;
    store->SetInt(key, 1);
    // A failed save is only logged: the card still shows this time.
    if (!store->Save()) engine::Log("hint: the store did not save; the hint may show again");
    const GameManager* gm = GameManager::Instance();
    const vehicle::KeyBindings bindings = LoadKeyBindings(*store);
    using vehicle::DriveAction;
    // The order is the one HintLines prints, so W, A, S, D and E give "Keys: W A S D to drive, E
    // opens the door".
    const std::vector<std::string> keys = {KeyOf(bindings, DriveAction::Gas), KeyOf(bindings, DriveAction::Left),
                                           KeyOf(bindings, DriveAction::Brake), KeyOf(bindings, DriveAction::Right),
                                           KeyOf(bindings, DriveAction::Door)};
    const std::vector<std::string> lines = HintLines(mode, gm ? gm->GetControlType() : 1, keys);
    if (engine::GameObject* panel = Panel.Get()) panel->SetActive(true);
    for (size_t i = 0; i < Lines.size(); ++i) {
        engine::Text* text = Lines[i].Get();
        if (!text) continue;
        // Text objects beyond the last line are emptied, so no placeholder stays on the card.
        text->text = i < lines.size() ? lines[i] : std::string();
        FitOnOneLine(*text, text->fontSize);
    }
    GetWorld().SetTimeScale(0.0f);
}

void FirstLevelHint::OnUpdate() {
    if (!decided_) {
        // A hidden cover counts as lifted only after it has been seen, since it may not have
        // appeared yet in the first frames.
        if (Shown(LoadingPanel)) sawCover_ = true;
        if (sawCover_ && !Shown(LoadingPanel)) Decide();
        if (!LoadingPanel) Decide();
        return;
    }
    // The level stays still under the card, also after a pause over it has been resumed.
    if (IsShowing() && GetWorld().TimeScale() != 0.0f) GetWorld().SetTimeScale(0.0f);
}

}  // namespace game
