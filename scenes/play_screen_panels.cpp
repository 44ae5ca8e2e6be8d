/*
 * Builds the play screen's modal panels and stores the widgets that others need in
 * PlayScreenWidgets. Each builder hangs a backdrop from the root, puts a card on it and fills the
 * card through small helpers that fix the common places: text measured from the card's top,
 * buttons in a row along its bottom. Nothing is bound to a handler here, and texts that change
 * later start with a placeholder. The pause panel alone depends on stored data, as its table is
 * made from the player's key map.
 */
#include "scenes/play_screen_panels.h"

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/level/key_binding_store.h"
#include "scenes/play_screen.h"
#include "scenes/play_screen_parts.h"

namespace scenes::play_screen {
namespace {

using engine::UiVec2;

// The button rows are spaced for this width. With three buttons at -380, 0 and 380, a width of 320
// leaves gaps of 60; with two at -190 and 190 the gap is also 60. A wider button needs new
// offsets.
constexpr UiVec2 kCardButton{320, 150};
constexpr float kButtonFont = 52.0f;
constexpr float kMessageFont = 48.0f;

// A line of text across a card, `y` below its top.
engine::Text& Message(engine::World& world, const std::string& name, engine::GameObject& card, float y,
                      const std::string& text, float fontSize = kMessageFont, float height = 80) {
    // Anchor and pivot are both the top middle, so -y places the line's upper edge. With y = 250
    // and the default height of 80, the line covers 250 to 330 below the card's top.
    engine::RectTransform& rect = Rect(world, name, card, {{0.5f, 1}, {0, -y}, {1000, height}, {0.5f, 1}});
    return Label(world, name + "Text", rect.Object(), text, fontSize);
}

// A button in the row along a card's bottom edge, `x` from its middle.
engine::Button& RowButton(engine::World& world, const std::string& name, engine::GameObject& card, float x,
                          engine::UiColor colour, const std::string& caption) {
    // Anchored and pivoted at the bottom middle, so the row runs from 50 to 200 above the card's
    // lower edge. Content above it has to end before that.
    return MakeButton(world, name, card, {{0.5f, 0}, {x, 50}, kCardButton, {0.5f, 0}}, colour, caption, kButtonFont);
}

// The names of an action's bound keys, "W / Up"; `extra` (e.g. "Esc") after them.
std::string KeysOf(const vehicle::KeyBindings& bindings, vehicle::DriveAction action) {
    // Slots without a key name are skipped, and the separator is added only once a name is there:
    // W and Up give "W / Up", Up alone gives "Up", and an action with no key gives "-".
    std::string names;
    for (int slot = 0; slot < vehicle::kKeySlots; ++slot) {
        const std::string_view name = vehicle::KeyName(bindings.Get(action, slot));
        if (!name.empty()) names += (names.empty() ? "" : " / ") + std::string(name);
    }
    return names.empty() ? "-" : names;
}

// The key map in three columns, line by line: the keys right-aligned, what they do, and the
// controller's button. Built from the stored map, so a rebound key shows here.
void KeyTable(engine::World& world, engine::GameObject& card) {
    const vehicle::KeyBindings bindings = game::StoredKeyBindings();
    // Each column is a single multi-line text, so a row lines up only because every call of `line`
    // adds exactly one line to all three strings. A missing controller button therefore becomes
    // "-" and not nothing.
    std::string keys, actions, pads;
    auto line = [&](const std::string& key, std::string_view action, std::string_view pad) {
        keys += key + "\n";
        actions += std::string(action) + "\n";
        pads += std::string(pad.empty() ? "-" : pad) + "\n";
    };
    using vehicle::DriveAction;
    // The driving keys are listed by hand because PlayKeys covers just the screen's own actions.
    const std::pair<DriveAction, const char*> driving[] = {{DriveAction::Gas, "Gas"},
                                                          {DriveAction::Brake, "Brake / reverse"},
                                                          {DriveAction::Left, "Steer left"},
                                                          {DriveAction::Right, "Steer right"},
                                                          {DriveAction::Handbrake, "Handbrake"}};
    for (const auto& [action, name] : driving) line(KeysOf(bindings, action), name, vehicle::DriveActionPadName(action));
    // PlayKeys has one entry per key, so an action can appear several times. It gets one row, at
    // its first appearance, and later entries are passed over.
    std::vector<PlayKeyAction> listed;
    const std::vector<PlayKeyBinding> playKeys = PlayKeys(bindings);
    for (const PlayKeyBinding& binding : playKeys) {
        bool seen = false;
        for (PlayKeyAction a : listed) seen = seen || a == binding.action;
        if (seen) continue;
        listed.push_back(binding.action);
        std::string names;
        // Collects all keys of the action into that one row, in the map's order: entries labelled
        // P and Esc for Pause become "P / Esc".
        for (const PlayKeyBinding& same : playKeys)
            if (same.action == binding.action) names += (names.empty() ? "" : " / ") + std::string(same.label);
        line(names, PlayKeyActionName(binding.action), vehicle::DriveActionPadName(DriveActionOf(binding.action)));
    }
    constexpr float kFont = 34.0f;
    // There are at most eleven rows, five for driving and one for each of the six screen actions,
    // which leaves about 43 units a row for the 34-unit font. The table covers 160 to 640 below
    // the card's top and the buttons start at 660, so there is little room to grow.
    constexpr float kHeight = 480.0f;
    engine::RectTransform& table = Rect(world, "KeyTable", card, {{0.5f, 1}, {0, -160}, {1160, kHeight}, {0.5f, 1}});
    // The columns share the table's height and start at its top, which keeps their rows level.
    // Across the 1160 units they take 0 to 420, 460 to 840 and 860 to 1160.
    engine::RectTransform& left = Rect(world, "KeyNames", table.Object(), {{0, 0.5f}, {0, 0}, {420, kHeight}, {0, 0.5f}});
    engine::RectTransform& middle =
        Rect(world, "KeyActions", table.Object(), {{0, 0.5f}, {460, 0}, {380, kHeight}, {0, 0.5f}});
    engine::RectTransform& right = Rect(world, "KeyPads", table.Object(), {{1, 0.5f}, {0, 0}, {300, kHeight}, {1, 0.5f}});
    Label(world, "KeyNamesText", left.Object(), keys, kFont, engine::TextAnchor::UpperRight, kAccent).bold = true;
    Label(world, "KeyActionsText", middle.Object(), actions, kFont, engine::TextAnchor::UpperLeft);
    Label(world, "KeyPadsText", right.Object(), pads, kFont, engine::TextAnchor::UpperLeft,
          engine::UiColor{0.6f, 0.8f, 1.0f, 1.0f});
}

void BuildPausePanel(engine::World& world, engine::GameObject& root, PlayScreenWidgets& w) {
    engine::GameObject& panel = ModalPanel(world, "PausePanel", root);
    engine::GameObject& card = Card(world, "PauseCard", panel, {1240, 860}, "Paused").Object();
    KeyTable(world, card);
    w.ResumeButton = &RowButton(world, "ResumeButton", card, -380, kGreen, "Resume");
    w.ReplayButtonOnPausePanel = &RowButton(world, "ReplayButtonOnPausePanel", card, 0, kBlue, "Replay");
    w.HomeButtonOnPausePanel = &RowButton(world, "HomeButtonOnPausePanel", card, 380, kGrey, "Home");
    w.PausePanel = &panel;
}

// Yes (held back while its countdown runs) and No.
void BuildExtraTimePanel(engine::World& world, engine::GameObject& root, PlayScreenWidgets& w) {
    engine::GameObject& panel = ModalPanel(world, "ExtraTimePanel", root);
    engine::GameObject& card = Card(world, "ExtraTimeCard", panel, {1000, 620}, "Time's up").Object();
    Message(world, "ExtraTimeMessage", card, 160, "Need more time? +60 s", 60).bold = true;
    Message(world, "ExtraTimeHint", card, 250, "Watch a video to drive on.");

    // The caption is empty because the button carries two labels of its own, the word above the
    // countdown. In its height of 190 the word takes the 100 units from 10 below the top and the
    // countdown the 70 from 10 above the bottom, so they meet at 80 without overlapping.
    engine::Button& yes = MakeButton(world, "ContinueButtonOnETPanel", card, {{0.5f, 0}, {-210, 50}, {380, 190}, {0.5f, 0}},
                                     kGreen, "");
    engine::RectTransform& yesCaption =
        Rect(world, "YesCaption", yes.Object(), {{0.5f, 1}, {0, -10}, {360, 100}, {0.5f, 1}});
    Label(world, "YesCaptionText", yesCaption.Object(), "Yes", 64).bold = true;
    engine::RectTransform& timer = Rect(world, "TimerOnYesButtonRect", yes.Object(), {{0.5f, 0}, {0, 10}, {360, 70}, {0.5f, 0}});
    // The Text carries the name of the field that holds it, so the rect around it takes the suffix
    // "Rect". "05" stands there until the countdown writes its own value.
    w.TimerOnYesButton = &Label(world, "TimerOnYesButton", timer.Object(), "05", 48);
    w.ContinueButtonOnETPanel = &yes;
    w.NoButtonOnETPanel = &MakeButton(world, "NoButtonOnETPanel", card, {{0.5f, 0}, {210, 50}, {380, 190}, {0.5f, 0}},
                                      kRed, "No", 64);
    w.ExtraTimePanel = &panel;
}

// Time-up and fail: a message, replay and home. `messageText` (when given) gets the message's
// Text, for a panel that says more than one thing.
engine::GameObject& BuildEndPanel(engine::World& world, engine::GameObject& root, const std::string& name,
                                  const std::string& title, const std::string& message, const std::string& suffix,
                                  engine::Button*& replay, engine::Button*& home, engine::Text** messageText = nullptr) {
    engine::GameObject& panel = ModalPanel(world, name, root);
    engine::GameObject& card = Card(world, name + "Card", panel, {1100, 560}, title).Object();
    engine::Text& text = Message(world, name + "Message", card, 170, message);
    if (messageText) *messageText = &text;
    // `suffix` is separate from `name` because the buttons are called after their fields: the
    // panel LevelFailPanel has ReplayButtonOnFailPanel, not ReplayButtonOnLevelFailPanel.
    replay = &RowButton(world, "ReplayButtonOn" + suffix, card, -190, kBlue, "Replay");
    home = &RowButton(world, "HomeButtonOn" + suffix, card, 190, kGrey, "Home");
    return panel;
}

// A figure with its caption above it, e.g. "Reward" over "0".
engine::Text& Figure(engine::World& world, const std::string& name, engine::GameObject& parent, UiVec2 position,
                     const std::string& caption, engine::UiColor colour) {
    // The plate is 200 high: the caption takes 10 to 70 below its top, and the value 10 to 130
    // above its bottom, so the two just meet. The returned Text bears the plain `name`, and the
    // parts around it get suffixes.
    engine::RectTransform& plate = Plate(world, name + "Plate", parent, {{0.5f, 0.5f}, position, {380, 200}}, kPlateColour);
    engine::RectTransform& top = Rect(world, name + "Caption", plate.Object(), {{0.5f, 1}, {0, -10}, {360, 60}, {0.5f, 1}});
    Label(world, name + "CaptionText", top.Object(), caption, 40);
    engine::RectTransform& value = Rect(world, name + "Value", plate.Object(), {{0.5f, 0}, {0, 10}, {360, 120}, {0.5f, 0}});
    engine::Text& text = Label(world, name, value.Object(), "0", 96, engine::TextAnchor::MiddleCenter, colour);
    text.bold = true;
    return text;
}

void BuildLevelComplete(engine::World& world, engine::GameObject& root, PlayScreenWidgets& w) {
    engine::GameObject& main = ModalPanel(world, "LevelCompleteMainPanel", root);

    engine::RectTransform& offer = Card(world, "DoubleRewardPanel", main, {1100, 720}, "Double your reward");
    // With plates 380 wide at -240 and 240, the figures end 50 units either side of the middle.
    // That gap of 100 is exactly the width of the arrow's rect below.
    w.RewardTextOnRewardPanel = &Figure(world, "RewardTextOnRewardPanel", offer.Object(), {-240, 40}, "Reward", kAccent);
    w.DoubleRewardTextOnRewardPanel =
        &Figure(world, "DoubleRewardTextOnRewardPanel", offer.Object(), {240, 40}, "With the video", kGreen);
    engine::RectTransform& arrow = Rect(world, "DoubleRewardArrow", offer.Object(), {{0.5f, 0.5f}, {0, 40}, {100, 100}});
    Label(world, "DoubleRewardArrowText", arrow.Object(), "\u00D72", 64, engine::TextAnchor::MiddleCenter, kAccent).bold = true;
    w.DoubleRewardButton = &MakeButton(world, "DoubleRewardButton", offer.Object(),
                                       {{0.5f, 0}, {0, 50}, {560, 160}, {0.5f, 0}}, kGreen, "\u25B6  Watch video", 56);
    // The pivot is the button's centre and the anchor the card's upper right corner, so the button
    // sits across the corner, its centre 10 units in from both edges.
    w.CloseDoubleRewardButton = &MakeButton(world, "CloseDoubleRewardButton", offer.Object(),
                                            {{1, 1}, {-10, -10}, {kThumbSize, kThumbSize}, {0.5f, 0.5f}}, kGrey, "\u2715", 64,
                                            DiscTexture());
    w.DoubleRewardPanel = &offer.Object();

    engine::RectTransform& done = Card(world, "LevelCompletePanel", main, {1100, 720}, "Level complete");
    w.RewardText = &Figure(world, "RewardText", done.Object(), {0, 60}, "Coins earned", kAccent);
    // This card is narrower than the pause card, so its three buttons stand 360 apart, not 380:
    // the outer ones end at 520, within the half width of 550, with gaps of 40.
    w.HomeButtonOnCompletePanel = &MakeButton(world, "HomeButtonOnCompletePanel", done.Object(),
                                              {{0.5f, 0}, {-360, 50}, kCardButton, {0.5f, 0}}, kGrey, "Home", kButtonFont);
    w.ReplayButtonOnCompletePanel = &MakeButton(world, "ReplayButtonOnCompletePanel", done.Object(),
                                                {{0.5f, 0}, {0, 50}, kCardButton, {0.5f, 0}}, kBlue, "Replay", kButtonFont);
    w.NextLevelButton = &MakeButton(world, "NextLevelButton", done.Object(), {{0.5f, 0}, {360, 50}, kCardButton, {0.5f, 0}},
                                    kGreen, "Next", kButtonFont);
    w.LevelCompletePanel = &done.Object();
    // Both cards have the same size and place on one backdrop, so only one may show at a time.
    // With this one switched off, showing the main panel brings up the reward offer first.
    w.LevelCompletePanel->SetActive(false);
    w.LevelCompleteMainPanel = &main;
}

void BuildFeedbackPanel(engine::World& world, engine::GameObject& root, PlayScreenWidgets& w) {
    engine::GameObject& panel = ModalPanel(world, "FeedbackPanel", root);
    engine::GameObject& card = Card(world, "FeedbackCard", panel, {1100, 560}, "Enjoying the ride?").Object();
    Message(world, "FeedbackMessage", card, 170, "Tell us what you think of Busline.");
    w.RateUsButton = &RowButton(world, "RateUsButton", card, -190, kGreen, "Rate us");
    w.CloseFeedbackButton = &RowButton(world, "CloseFeedbackButton", card, 190, kGrey, "Later");
    w.FeedbackPanel = &panel;
}

}  // namespace

// The panels are added to `root` in the order of these calls. Each builder sets its own fields of
// `w` and reads none that another has set.
void BuildModalPanels(engine::World& world, engine::GameObject& root, PlayScreenWidgets& w) {
    BuildExtraTimePanel(world, root, w);
    BuildPausePanel(world, root, w);
    w.TimeUpPanel = &BuildEndPanel(world, root, "TimeUpPanel", "Time's up", "The bus did not make it in time.",
                                   "TimeUpPanel", w.ReplayButtonOnTimeUpPanel, w.HomeButtonOnTimeUpPanel);
    // The message is the fail's reason, set as the level fails (game::LevelFailText).
    w.LevelFailPanel = &BuildEndPanel(world, root, "LevelFailPanel", "Level failed", "", "FailPanel",
                                      w.ReplayButtonOnFailPanel, w.HomeButtonOnFailPanel, &w.LevelFailMessage);
    BuildLevelComplete(world, root, w);
    BuildFeedbackPanel(world, root, w);
}

}  // namespace scenes::play_screen
