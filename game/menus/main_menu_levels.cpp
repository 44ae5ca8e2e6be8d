// Mode and level selection: marking the level buttons from the catalogue's statuses, the mode
// buttons, the preselected level of each mode, the level buttons, and the menu's loading screen
// that leads to the garage, to a level panel or into the play scene.
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ads/ads_manager.h"
#include "game/level/ad_wait.h"
#include "game/menus/main_menu.h"
#include "game/sound/sound_manager.h"
#include "game/state/game_manager.h"
#include "packages/tween/tween_ops.h"

namespace game {
namespace {

constexpr int kModeCount = 3;
constexpr float kLoadingStep = 0.05f;        // share of the bar per step
constexpr float kLoadingStepSeconds = 0.1f;  // scaled seconds per step
constexpr float kBusToStartSeconds = 0.1f;
constexpr float kBusSettleSeconds = 0.2f;
constexpr float kPlaySceneDelaySeconds = 2.0f;

// What one mode touches; the three modes differ only in these.
struct ModeSlots {
    const char* name;
    std::vector<engine::Ref<engine::GameObject>>& buttons;
    std::vector<LevelItem>& levels;
    int32_t& maxUnlockedIndex;
    int32_t& totalCompleted;
    engine::Ref<engine::GameObject>& panel;
    void (GameManager::*select)(int32_t);
};

ModeSlots SlotsOf(MainMenu& menu, GameManager& game, int mode) {
    switch (mode) {
        case 1:
            return {"snow", menu.SnowLevels, game.SnowLevelsDataList, menu.MaxSnowLevelUnlockedIndex,
                    menu.TotalSnowLevelsCompleted, menu.SnowLevelsPanel, &GameManager::SelectSnowLevel};
        case 2:
            return {"city", menu.CityLevels, game.CityLevelsDataList, menu.MaxCityLevelUnlockedIndex,
                    menu.TotalCityLevelCompleted, menu.CityLevelsPanel, &GameManager::SelectCityLevel};
        default:
            return {"green", menu.GreenLevels, game.GreenLevelsDataList, menu.MaxGreenLevelUnlockedIndex,
                    menu.TotalGreenLevelsCompleted, menu.GreenLevelsPanel, &GameManager::SelectGreenLevel};
    }
}

// Buttons past the end of the catalogue's list have no record to show: they are left alone.
size_t UsableButtons(const ModeSlots& slots) {
    if (slots.buttons.size() <= slots.levels.size()) return slots.buttons.size();
    engine::Log(std::string("main menu: ") + std::to_string(slots.buttons.size()) + " " + slots.name +
                " level buttons for " + std::to_string(slots.levels.size()) + " levels; the extra ones stay as built");
    return slots.levels.size();
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

void SetChildShown(engine::GameObject* parent, const char* child, bool shown) {
    if (engine::GameObject* o = parent ? parent->Find(child) : nullptr) o->SetActive(shown);
}

void SetChildText(engine::GameObject* parent, const char* child, const std::string& text) {
    engine::GameObject* o = parent ? parent->Find(child) : nullptr;
    if (engine::Text* label = o ? o->GetComponent<engine::Text>() : nullptr) label->text = text;
}

void PlayClick() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayButtonClickSound();
}

void ShowBigBanner(bool shown) {
    if (AdsManager* ads = AdsManager::Instance()) {
        if (shown)
            ads->ShowBigBanner();
        else
            ads->HideBigBanner();
    }
}

void SetModeFlags(GameManager& game, int mode) {
    game.IsGreenMode = mode == 0;
    game.IsSnowMode = mode == 1;
    game.IsCityMode = mode == 2;
}

// The last level before the first locked one: glowing, reading "Select" and selected. −1 (and
// nothing marked) only when the first level is locked, which the catalogue never has.
int32_t MarkHighestPlayable(MainMenu& menu, int mode) {
    GameManager* game = GameManager::Instance();
    if (!game) return 0;
    ModeSlots slots = SlotsOf(menu, *game, mode);
    const size_t count = UsableButtons(slots);
    int32_t highest = -1;
    for (size_t i = 0; i < count && !slots.levels[i].IsLocked; ++i) highest = static_cast<int32_t>(i);
    slots.maxUnlockedIndex = highest;
    if (highest < 0) {
        engine::Log(std::string("main menu: the first ") + slots.name + " level is locked; nothing to preselect");
        return highest;
    }
    engine::GameObject* button = slots.buttons[static_cast<size_t>(highest)].Get();
    SetChildShown(button, "Glow", true);
    SetChildText(button, "LevelStatus", "Select");
    (game->*slots.select)(highest);
    return highest;
}

// The level button of `level` (1-based) of `mode`: selects it and moves the glow to it. False
// (nothing changed) for a level the mode has no button or record for.
bool ChooseLevel(MainMenu& menu, int mode, int32_t level) {
    GameManager* game = GameManager::Instance();
    if (!game) return false;
    ModeSlots slots = SlotsOf(menu, *game, mode);
    const size_t count = UsableButtons(slots);
    if (level < 1 || static_cast<size_t>(level) > count) {
        engine::Log(std::string("main menu: no ") + slots.name + " level " + std::to_string(level) + " to choose");
        return false;
    }
    // The play scene builds the level of the flagged mode: the button's mode is the one played.
    SetModeFlags(*game, mode);
    (game->*slots.select)(level - 1);
    for (size_t i = 0; i < count; ++i) SetChildShown(slots.buttons[i].Get(), "Glow", i + 1 == static_cast<size_t>(level));
    return true;
}

// A tap on the tile of a locked level (1-based) of `mode`: the notification names the level
// whose finish opens it (each finished level opens the next). An open level or one the mode has
// no record for says nothing (logged).
void SayLevelLocked(MainMenu& menu, int mode, int32_t level) {
    PlayClick();
    GameManager* game = GameManager::Instance();
    if (!game) return;
    ModeSlots slots = SlotsOf(menu, *game, mode);
    if (level < 1 || static_cast<size_t>(level) > slots.levels.size()) {
        engine::Log(std::string("main menu: no ") + slots.name + " level " + std::to_string(level) + " to say is locked");
        return;
    }
    if (!slots.levels[static_cast<size_t>(level - 1)].IsLocked) {
        engine::Log(std::string("main menu: ") + slots.name + " level " + std::to_string(level) + " is open");
        return;
    }
    if (engine::Text* title = menu.LevelLockedTitle.Get()) title->text = "LEVEL " + std::to_string(level) + " IS LOCKED";
    if (engine::Text* line = menu.LevelLockedText.Get())
        line->text = level > 1 ? "Finish level " + std::to_string(level - 1) + " to unlock it." : "It opens with the game.";
    menu.ShowNotification(menu.LevelLocked);
}

// The bus picture's anchored x, keeping its y; snapped to whole units as it moves.
void MoveBusIcon(MainMenu& menu, float x, float seconds) {
    engine::RectTransform* icon = menu.BusIcon.Get();
    if (!icon) return;
    engine::Ref<engine::RectTransform> ref = menu.BusIcon;
    tween::DOVector(
        menu.GetWorld(), &icon->Object(), [ref] { return static_cast<bool>(ref); },
        [ref] {
            const engine::RectTransform* r = ref.Get();
            return r ? engine::Vec3{r->anchoredPosition.x, r->anchoredPosition.y, 0} : engine::Vec3{};
        },
        [ref](engine::Vec3 v) {
            if (engine::RectTransform* r = ref.Get()) r->anchoredPosition = {v.x, v.y};
        },
        {x, icon->anchoredPosition.y, 0}, seconds, /*snapping=*/true);
}

// The steps every loading screen of the menu shares: the interstitial, then the bar from 0% to
// 95% in twenty steps of a tenth of a second while the bus picture drives across.
engine::Routine RunLoadingBar(MainMenu& menu) {
    co_await WaitForInterstitial();
    SetShown(menu.LoadingPanel, true);
    ShowBigBanner(true);
    menu.LoadingValue = 0.0f;
    // The counter reads 0% from the moment the screen shows, not what the last screen reached.
    if (engine::Text* text = menu.LoadingPercentageText.Get()) text->text = "0%";
    if (engine::RectTransform* icon = menu.BusIcon.Get()) tween::DOKill(icon->Object());  // an earlier run's move
    MoveBusIcon(menu, menu.BusStartPos, kBusToStartSeconds);
    co_await engine::WaitSeconds{kBusSettleSeconds};
    MoveBusIcon(menu, menu.BusEndPos, menu.BusSpeed);
    while (menu.LoadingValue < 1.0f) {
        // Single precision, as the bar counts: 0.05 steps add up to 0, 5, 10 ... 95.
        const float percent = std::floor(menu.LoadingValue * 100.0f);
        if (engine::Text* text = menu.LoadingPercentageText.Get())
            text->text = std::to_string(static_cast<int>(percent)) + "%";
        menu.LoadingValue += kLoadingStep;
        co_await engine::WaitSeconds{kLoadingStepSeconds};
    }
}

}  // namespace

bool MainMenu::IsMenuLoading() const { return menuLoading_ && GetWorld().Routines().IsRunning(menuLoading_); }

void MainMenu::StartMenuLoading(engine::Routine sequence) { menuLoading_ = StartRoutine(std::move(sequence)); }

void MainMenu::CheckLevelsStatus() {
    GameManager* game = GameManager::Instance();
    if (!game) return;
    for (int mode = 0; mode < kModeCount; ++mode) {
        ModeSlots slots = SlotsOf(*this, *game, mode);
        slots.totalCompleted = 0;  // counted afresh: the marks are made from the records alone
        const size_t count = UsableButtons(slots);
        engine::GameObject* modeButton = static_cast<size_t>(mode) < Modes.size() ? Modes[static_cast<size_t>(mode)].Get() : nullptr;
        for (size_t i = 0; i < count; ++i) {
            const LevelItem& level = slots.levels[i];
            engine::GameObject* button = slots.buttons[i].Get();
            if (level.IsLocked || !button) continue;  // a locked level keeps the scene's disabled button
            SetChildText(button, "LevelStatus", "Select");
            if (auto* clickable = button->GetComponent<engine::Button>()) clickable->SetEnabled(true);
            if (!level.IsCompleted) continue;
            SetChildShown(button, "LevelStatus", false);
            SetChildShown(button, "Stars", true);
            ++slots.totalCompleted;
            SetChildText(modeButton, "TotalLevelsCompletedText",
                         std::to_string(slots.totalCompleted) + "/" + std::to_string(slots.buttons.size()));
        }
    }
}

void MainMenu::OnMainMenuPlayClick() {
    if (!IsMenuLoading()) {
        SetShown(MainMenuPanel, false);
        StartMenuLoading(ShowAdOnPlayClick());
    }
    PlayClick();
}

void MainMenu::OnModesTypeClick(int32_t Mode) {
    GameManager* game = GameManager::Instance();
    if (Mode < 0 || Mode >= kModeCount) {
        engine::Log("main menu: no mode " + std::to_string(Mode));
    } else if (game) {
        for (const auto& mode : Modes) SetChildShown(mode.Get(), "Glow", false);
        if (engine::Button* next = NextButtonOnModeSelection.Get()) next->SetInteractable(true);
        if (static_cast<size_t>(Mode) < Modes.size()) SetChildShown(Modes[static_cast<size_t>(Mode)].Get(), "Glow", true);
        SetModeFlags(*game, Mode);
        // Every mode starts at its highest playable level, whichever mode was chosen.
        GetMaxGreenLevelUnlockedIndex();
        GetMaxSnowLevelUnlockedIndex();
        GetMaxCityLevelUnlockedIndex();
    }
    PlayClick();
}

int32_t MainMenu::GetMaxGreenLevelUnlockedIndex() { return MarkHighestPlayable(*this, 0); }
int32_t MainMenu::GetMaxSnowLevelUnlockedIndex() { return MarkHighestPlayable(*this, 1); }
int32_t MainMenu::GetMaxCityLevelUnlockedIndex() { return MarkHighestPlayable(*this, 2); }

void MainMenu::OnModesSelectionPlayClick() {
    if (!IsMenuLoading()) {
        SetShown(ModeSelectionPanel, false);
        StartMenuLoading(ShowAdOnModePlayClick());
    }
    PlayClick();
}

void MainMenu::OnGreenLevelButtonClick(int32_t level) {
    const bool chosen = !IsMenuLoading() && ChooseLevel(*this, 0, level);
    PlayClick();
    if (chosen) StartMenuLoading(Loading());
}

void MainMenu::OnSnowLevelButtonClick(int32_t level) {
    const bool chosen = !IsMenuLoading() && ChooseLevel(*this, 1, level);
    PlayClick();
    if (chosen) StartMenuLoading(Loading());
}

void MainMenu::OnCityLevelButtonClick(int32_t level) {
    const bool chosen = !IsMenuLoading() && ChooseLevel(*this, 2, level);
    PlayClick();
    if (chosen) StartMenuLoading(Loading());
}

void MainMenu::OnLevelSelectionPlayButtonClick() { PlayClick(); }

void MainMenu::OnLockedGreenLevelClick(int32_t level) { SayLevelLocked(*this, 0, level); }
void MainMenu::OnLockedSnowLevelClick(int32_t level) { SayLevelLocked(*this, 1, level); }
void MainMenu::OnLockedCityLevelClick(int32_t level) { SayLevelLocked(*this, 2, level); }

engine::Routine MainMenu::ShowAdOnPlayClick() {
    co_await RunLoadingBar(*this);
    ShowBigBanner(false);
    SetShown(LoadingPanel, false);
    SetShown(BusSelectionPanel, true);
}

engine::Routine MainMenu::ShowAdOnModePlayClick() {
    co_await RunLoadingBar(*this);
    ShowBigBanner(false);
    SetShown(LoadingPanel, false);
    GameManager* game = GameManager::Instance();
    if (!game) co_return;
    if (game->IsGreenMode)
        SetShown(GreenLevelsPanel, true);
    else if (game->IsSnowMode)
        SetShown(SnowLevelsPanel, true);
    else if (game->IsCityMode)
        SetShown(CityLevelsPanel, true);
}

engine::Routine MainMenu::Loading() {
    co_await RunLoadingBar(*this);
    co_await engine::WaitSeconds{kPlaySceneDelaySeconds};
    ShowBigBanner(false);
    // The garage selects the bus on its stand; a menu left without one plays the stored bus.
    if (GameManager* game = GameManager::Instance(); game && !game->SelectedBus())
        game->SelectBus(game->SelectedBusIndexInRange());
    GetWorld().LoadScene(kPlaySceneName);
}

}  // namespace game
