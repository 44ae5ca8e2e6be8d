// The keys panel of the settings over a real store file: a tap on a slot and a key rebind it, a
// conflict is refused and shown, Escape cancels, reset restores the defaults, every change
// survives a restart; the stored map as the level reads it, and the pause panel's help.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/input/input_state.h"
#include "engine/render/overlay_registry.h"
#include "engine/render/screen.h"
#include "engine/ui/font_cache.h"
#include "engine/ui/ui_find.h"
#include "game/level/key_binding_store.h"
#include "game/menus/key_bindings_menu.h"
#include "main_menu_fixture.h"
#include "scenes/main_menu_shell.h"
#include "scenes/play_screen.h"

namespace {

using engine::Key;
using test::MainMenuFixture;
using vehicle::DriveAction;

// Slot index of the panel's buttons: action × 2 + slot.
int32_t SlotIndex(DriveAction action, int slot) { return static_cast<int32_t>(action) * vehicle::kKeySlots + slot; }

// Each OpenKeys call is one run of the game on the same store file, so calling it twice in a test
// is a restart. Buttons are pressed through their handler names and arguments, which tests the
// panel's wiring as well.
class KeyBindingsMenuTest : public MainMenuFixture {
protected:
    // Kept by the fixture and not by a run, so a key labeller set before OpenKeys still applies in
    // the world made there.
    engine::InputState input;
    // Points into the current world and is set again by each OpenKeys. A copy kept from before a
    // restart must not be used.
    game::KeyBindingsMenu* keys = nullptr;

    // A run of the game as far as the keys panel, open; Escape goes through the menu scene's
    // panel keys.
    void OpenKeys() {
        OpenMenu();
        // A restart brings a new world, which has to be given the input again before its menu keys
        // are bound.
        world->ProvideService(&input);
        engine::GameObject* canvas = world->FindObject("MenuCanvas", true);
        ASSERT_NE(canvas, nullptr);
        scenes::main_menu::BindMenuKeys(*world, *canvas, *menu);
        // The settings come first: the keys component sits on their panel, and the button that
        // opens the keys is pressed from there.
        menu->OnSettingsClick();
        Step();
        keys = menu->SettingsPanel->GetComponent<game::KeyBindingsMenu>();
        ASSERT_NE(keys, nullptr);
        Click("OnKeyBindingsClick");
        ASSERT_TRUE(Shown(keys->KeyBindingsPanel));
    }
    // The world reads the input before BeginFrame moves it on to the next frame. In the other
    // order a key set just before the call could lose its press unseen.
    void Step() {
        world->Step(test::kMenuFrame);
        input.BeginFrame();
    }
    // Fails with the handler and argument in the message if there is no such button or it refuses
    // the click. The step afterwards lets the panel react before anything is checked.
    void Click(const char* handler, const std::string& argument = "") {
        engine::Button* b = engine::FindButtonByHandler(*world, handler, argument);
        ASSERT_NE(b, nullptr) << handler << "(" << argument << ")";
        ASSERT_TRUE(b->Click()) << handler << "(" << argument << ")";
        Step();
    }
    // A key going down for a frame and coming up again.
    void Tap(Key key) {
        input.SetKey(key, true);
        Step();
        input.SetKey(key, false);
        Step();
    }
    // Checks only that one key ends the capture, whether it was taken or refused, so the refusal
    // tests use it too. Callers check the label and the message themselves.
    void Rebind(DriveAction action, int slot, Key key) {
        // The button's argument is the slot index as text: an action with value 3 and slot 1 gives
        // 3 × 2 + 1, so "7".
        Click("OnKeyBindingClick", std::to_string(SlotIndex(action, slot)));
        EXPECT_EQ(keys->CapturingIndex(), SlotIndex(action, slot));
        Tap(key);
        EXPECT_EQ(keys->CapturingIndex(), -1);
    }
    std::string Shown(DriveAction action, int slot) const {
        const engine::Text* t = keys->KeyTexts[static_cast<size_t>(action)][static_cast<size_t>(slot)].Get();
        return t ? t->text : "<none>";
    }
    std::string Message() const { return keys->KeyMessage ? keys->KeyMessage->text : "<none>"; }
    // The store as a new run reads it.
    std::string StoredString(const std::string& key) {
        // A second store object on the file sees only what was saved, not what the running game
        // holds in memory. The "<unset>" fallback tells a missing key from a stored empty string.
        engine::KeyValueStore reader(storeFile);
        return reader.GetString(key, "<unset>");
    }
    using MainMenuFixture::Shown;
};

TEST_F(KeyBindingsMenuTest, ARowAndAKeyRebindTheSlotAndItSurvivesARestart) {
    OpenKeys();
    EXPECT_EQ(Shown(DriveAction::Gas, 0), "W");
    // A dash stands for an empty slot.
    EXPECT_EQ(Shown(DriveAction::Handbrake, 1), "-");
    Rebind(DriveAction::Gas, 0, Key::M);
    EXPECT_EQ(Shown(DriveAction::Gas, 0), "M");
    EXPECT_NE(Message().find("M"), std::string::npos) << Message();
    EXPECT_EQ(StoredString("Key.Gas"), "M") << "saved at once";
    Rebind(DriveAction::Handbrake, 1, Key::Tab);
    // The second slot's key carries the suffix ".2", while the first slot uses the plain action
    // name.
    EXPECT_EQ(StoredString("Key.Handbrake.2"), "Tab");

    OpenKeys();  // a new run: a new store object on the same file
    EXPECT_EQ(Shown(DriveAction::Gas, 0), "M");
    EXPECT_EQ(Shown(DriveAction::Handbrake, 1), "Tab");
    const vehicle::KeyBindings loaded = game::StoredKeyBindings();
    EXPECT_EQ(loaded.Get(DriveAction::Gas, 0), Key::M);
    // The other Gas slot was never touched, so it must come back as its default.
    EXPECT_EQ(loaded.Get(DriveAction::Gas, 1), Key::Up);
    EXPECT_EQ(loaded.Get(DriveAction::Handbrake, 1), Key::Tab);
}

TEST_F(KeyBindingsMenuTest, AKeyBoundElsewhereIsRefusedAndShown) {
    OpenKeys();
    const struct {
        DriveAction action;
        int slot;
        Key key;
        const char* holder;
    } cases[] = {
        {DriveAction::Gas, 0, Key::H, "Horn"},
        {DriveAction::Gas, 0, Key::Up, "Gas"},  // its own other slot
        {DriveAction::Pause, 1, Key::Left, "Steer left"},
    };
    // A refusal must leave the label as it was and name both the key and the action that holds it.
    // The second case shows that an action's own other slot counts as a holder too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holder);
        const std::string before = Shown(c.action, c.slot);
        Rebind(c.action, c.slot, c.key);
        EXPECT_EQ(Shown(c.action, c.slot), before);
        EXPECT_NE(Message().find(std::string("already ") + c.holder), std::string::npos) << Message();
        EXPECT_NE(Message().find(std::string(vehicle::KeyName(c.key))), std::string::npos) << Message();
    }
    // F11 and F3 belong to the window and not to an action, so they are refused with messages of
    // their own even though the slot is empty.
    Rebind(DriveAction::Horn, 1, Key::F11);
    EXPECT_EQ(Shown(DriveAction::Horn, 1), "-");
    EXPECT_EQ(Message(), "F11 switches the window to full screen: not changed.");
    Rebind(DriveAction::Horn, 1, Key::F3);
    EXPECT_EQ(Shown(DriveAction::Horn, 1), "-");
    EXPECT_EQ(Message(), "F3 shows the window's frame rate: not changed.");
    // The cases above tried Gas slot 0 and Pause slot 1. Neither key may exist in the file, not
    // even with its old value.
    EXPECT_EQ(StoredString("Key.Gas"), "<unset>") << "nothing was stored";
    EXPECT_EQ(StoredString("Key.Pause.2"), "<unset>");
    EXPECT_EQ(keys->Bindings(), vehicle::KeyBindings::Defaults());
}

TEST_F(KeyBindingsMenuTest, LettersDigitsAndPunctuationBindAndAreStoredByName) {
    OpenKeys();
    const struct {
        DriveAction action;
        int slot;
        Key key;
        const char* name;
    } cases[] = {
        {DriveAction::Horn, 0, Key::J, "J"},       {DriveAction::Gas, 0, Key::Z, "Z"},
        {DriveAction::Door, 1, Key::Num0, "0"},    {DriveAction::Lights, 1, Key::Num9, "9"},
        {DriveAction::Camera, 1, Key::Comma, ","}, {DriveAction::Gear, 1, Key::Slash, "/"},
        {DriveAction::Pause, 1, Key::Semicolon, ";"}, {DriveAction::Handbrake, 1, Key::Keypad5, "Pad 5"},
    };
    // The cases run one after another on the same map, so each key must be free of the defaults
    // and of the cases before it; otherwise Rebind would be refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rebind(c.action, c.slot, c.key);
        EXPECT_EQ(Shown(c.action, c.slot), c.name);
        EXPECT_EQ(Message(), std::string(vehicle::DriveActionName(c.action)) + ": " + c.name + ".");
        EXPECT_EQ(StoredString(game::KeyBindingStoreKey(c.action, c.slot)), c.name);
    }
    OpenKeys();  // a new run reads them back
    // Checked only after all cases, so this also shows that no later binding overwrote an earlier
    // one.
    for (const auto& c : cases) EXPECT_EQ(game::StoredKeyBindings().Get(c.action, c.slot), c.key) << c.name;
}

// On an AZERTY keyboard the keys keep their places and are named as the keyboard prints them.
TEST_F(KeyBindingsMenuTest, KeysAreNamedAsThePlayersLayoutPrintsThem) {
    // Set before the panel opens, so the first labels already follow the layout. An empty answer
    // means the layout has no label and the game's own name is used.
    input.SetKeyLabeller([](Key key) -> std::string {
        switch (key) {
            case Key::W: return "Z";
            case Key::Z: return "W";
            case Key::A: return "Q";
            case Key::Q: return "A";
            case Key::Num1: return "&";
            default: return "";
        }
    });
    OpenKeys();
    EXPECT_EQ(Shown(DriveAction::Gas, 0), "Z") << "the default gas key, where an AZERTY keyboard has Z";
    EXPECT_EQ(Shown(DriveAction::Left, 0), "Q");
    EXPECT_EQ(Shown(DriveAction::Lights, 0), "A");
    EXPECT_EQ(Shown(DriveAction::Gas, 1), "Up") << "no layout label: the game's own name";
    Rebind(DriveAction::Horn, 1, Key::Z);  // the key printed W
    // The label comes from the layout while the binding is the key's place: Key::Z is shown as W
    // here and stored as "Z" below.
    EXPECT_EQ(Shown(DriveAction::Horn, 1), "W");
    EXPECT_EQ(Message(), "Horn: W.");
    EXPECT_EQ(StoredString("Key.Horn.2"), "Z") << "stored by place, whatever the layout";
    Rebind(DriveAction::Door, 1, Key::W);
    // Key::W is the default for Gas. The refusal calls it Z, as the keyboard prints it, so that
    // the player recognises the key.
    EXPECT_EQ(Message(), "Z is already Gas: not changed.");
    Rebind(DriveAction::Door, 1, Key::Num1);
    EXPECT_EQ(Shown(DriveAction::Door, 1), "&");
}

TEST_F(KeyBindingsMenuTest, AKeyTheGameCannotReadIsNamedAndTheCaptureWaitsOn) {
    OpenKeys();
    // Clicked directly and not through Rebind, which expects the capture to end with the first
    // key.
    Click("OnKeyBindingClick", std::to_string(SlotIndex(DriveAction::Horn, 1)));
    // A key with no value in Key, reported only by its name.
    input.SetOtherKeyPressed("Numlock");
    Step();
    EXPECT_EQ(Message(), "Numlock cannot drive the bus: press a letter, digit, arrow or punctuation key (Esc cancels).");
    EXPECT_EQ(keys->CapturingIndex(), SlotIndex(DriveAction::Horn, 1)) << "still waiting for a key";
    // The same capture takes this key without a second click on the slot.
    Tap(Key::K);
    EXPECT_EQ(Shown(DriveAction::Horn, 1), "K");
    EXPECT_EQ(keys->CapturingIndex(), -1);
}

TEST_F(KeyBindingsMenuTest, EscapeCancelsTheCaptureAndLeavesThePanelOpen) {
    OpenKeys();
    Click("OnKeyBindingClick", std::to_string(SlotIndex(DriveAction::Horn, 0)));
    EXPECT_EQ(Shown(DriveAction::Horn, 0), "...");
    // Pressed by hand and not with Tap, because the key must stay down over several frames to show
    // that one press doesn't also close the panel.
    input.SetKey(Key::Escape, true);
    Step();
    Step();  // held: the back button stays held back
    EXPECT_EQ(keys->CapturingIndex(), -1);
    EXPECT_EQ(Shown(DriveAction::Horn, 0), "H");
    EXPECT_EQ(Message(), "Cancelled: Escape is kept for pause and back.");
    EXPECT_TRUE(Shown(keys->KeyBindingsPanel)) << "Escape only cancelled the capture";
    EXPECT_TRUE(Shown(menu->SettingsPanel));
    // The release needs a frame of its own, so the Tap below counts as a new press.
    input.SetKey(Key::Escape, false);
    Step();
    // A second Escape closes the keys panel (not the settings under it).
    Tap(Key::Escape);
    EXPECT_FALSE(Shown(keys->KeyBindingsPanel));
    EXPECT_TRUE(Shown(menu->SettingsPanel));
    EXPECT_EQ(StoredString("Key.Horn"), "<unset>");
}

TEST_F(KeyBindingsMenuTest, ResetRestoresEveryDefaultAndStoresIt) {
    OpenKeys();
    // One default replaced and one empty slot filled, so the reset has to both restore a key and
    // clear one.
    Rebind(DriveAction::Horn, 0, Key::M);
    Rebind(DriveAction::Door, 1, Key::F5);
    ASSERT_EQ(Shown(DriveAction::Door, 1), "F5");
    Click("OnResetKeysClick");
    EXPECT_EQ(keys->Bindings(), vehicle::KeyBindings::Defaults());
    EXPECT_EQ(Shown(DriveAction::Horn, 0), "H");
    EXPECT_EQ(Shown(DriveAction::Door, 1), "-");
    EXPECT_EQ(StoredString("Key.Horn"), "H");
    // An empty string and not "<unset>": the reset writes every slot, including the empty ones,
    // instead of removing their keys.
    EXPECT_EQ(StoredString("Key.Door.2"), "");
    OpenKeys();
    EXPECT_EQ(game::StoredKeyBindings(), vehicle::KeyBindings::Defaults());
}

TEST_F(KeyBindingsMenuTest, HoldOrToggleTicksAreStoredAndSurviveARestart) {
    OpenKeys();
    EXPECT_FALSE(ShownSelf(keys->HornToggleTick));
    EXPECT_FALSE(ShownSelf(keys->SteerToggleTick));
    Click("OnHoldOrToggleClick", "Steer");
    EXPECT_TRUE(ShownSelf(keys->SteerToggleTick));
    EXPECT_FALSE(ShownSelf(keys->HornToggleTick));
    EXPECT_EQ(StoredInt("HoldOrToggle.Steer"), 1);
    // -999 is StoredInt's fallback, so ticking one control wrote nothing for the other.
    EXPECT_EQ(StoredInt("HoldOrToggle.Horn"), -999);
    OpenKeys();
    EXPECT_TRUE(ShownSelf(keys->SteerToggleTick));
    EXPECT_TRUE(game::StoredToggle(game::HoldOrToggleControl::Steer));
    Click("OnHoldOrToggleClick", "Steer");
    // Unticking stores 0 and doesn't remove the key.
    EXPECT_EQ(StoredInt("HoldOrToggle.Steer"), 0);
}

TEST_F(KeyBindingsMenuTest, ClosingTheSettingsClosesTheKeysPanel) {
    OpenKeys();
    // A capture is left waiting on purpose, so closing the settings has to end it as well as hide
    // the panel.
    Click("OnKeyBindingClick", "0");
    Click("OnBackClick", "Settings");
    EXPECT_FALSE(Shown(menu->SettingsPanel));
    menu->OnSettingsClick();
    Step();
    EXPECT_FALSE(ShownSelf(keys->KeyBindingsPanel)) << "the settings open on their own card";
    // Were the capture still running, the next key pressed in the settings would be bound to the
    // slot.
    EXPECT_EQ(keys->CapturingIndex(), -1);
}

// A stored map as the level reads it: damaged maps fall back to the defaults as a whole.
TEST(StoredKeyMapTest, UnknownOrDoubleKeysReadAsTheDefaults) {
    test::TempDir dir;
    const struct {
        const char* what;
        std::vector<std::pair<const char*, const char*>> stored;
        bool defaults;
    } cases[] = {
        {"nothing stored", {}, true},
        {"an unknown key name", {{"Key.Gas", "Banana"}}, true},
        {"one key in two actions", {{"Key.Door", "H"}}, true},
        {"Escape bound", {{"Key.Pause.2", "Escape"}}, true},
        {"keys swapped between actions", {{"Key.Horn", "E"}, {"Key.Door", "H"}}, false},
        {"an emptied slot", {{"Key.Gas.2", ""}}, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own file, store0.sqlite, store1.sqlite and so on, so no key from one
        // case reaches the next.
        engine::KeyValueStore store(dir.Path() / ("store" + std::to_string(n++) + ".sqlite"));
        for (const auto& [key, value] : c.stored) store.SetString(key, value);
        // Nothing is saved first: the map is read from the same store object the values were set
        // on.
        const vehicle::KeyBindings loaded = game::LoadKeyBindings(store);
        // H for Door alone clashes with Horn's default H, so the whole map falls back. With Horn
        // moved to E no key is held twice, and the map is kept. An empty slot is a valid value,
        // not an unknown name.
        EXPECT_EQ(loaded == vehicle::KeyBindings::Defaults(), c.defaults);
    }
    // The loop shows only that such maps differ from the defaults; this store checks that the
    // swapped keys and the emptied slot are read as stored.
    engine::KeyValueStore store(dir.Path() / "swap.sqlite");
    store.SetString("Key.Horn", "E");
    store.SetString("Key.Door", "H");
    store.SetString("Key.Gas.2", "");
    const vehicle::KeyBindings loaded = game::LoadKeyBindings(store);
    EXPECT_EQ(loaded.Get(DriveAction::Horn, 0), Key::E);
    EXPECT_EQ(loaded.Get(DriveAction::Door, 0), Key::H);
    EXPECT_EQ(loaded.Get(DriveAction::Gas, 1), vehicle::kNoKey);
}

// The pause panel's help and the screen's key handling both follow the stored map.
class PauseHelpTest : public test::GameFixture {
protected:
    engine::Screen screen{1920, 1080};
    engine::OverlayRegistry overlays;
    engine::FontCache fonts;
    // The world goes before the services it was given.
    ~PauseHelpTest() override {
        // Members of this class are destroyed before those of GameFixture, which holds the world.
        // Without this the world would outlive the screen, overlays and fonts it was given
        // pointers to.
        if (world) world->Shutdown();
        world.reset();
    }
};

// Splits at line breaks. Empty lines in between are kept, a final break adds no extra line, and an
// empty text gives no lines at all.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(PauseHelpTest, ThePausePanelShowsTheReboundKeysAndTheControllerButtons) {
    // Seed saves and closes the file before StartGame opens it, so the run finds the keys as left
    // by an earlier one.
    Seed([](engine::KeyValueStore& s) {
        s.SetString("Key.Horn", "M");
        s.SetString("Key.Gas", "Tab");
    });
    StartGame();
    // The services go in before BuildPlayScreen, which builds its texts and panels in this world.
    world->ProvideService(&screen);
    world->ProvideService(&overlays);
    world->ProvideService(&fonts);
    scenes::BuildPlayScreen(*world);
    auto text = [this](const char* name) {
        engine::GameObject* o = world->FindObject(name, true);
        return o ? o->GetComponent<engine::Text>()->text : std::string("<none>");
    };
    // Three columns side by side: line i of each belongs to the same action. Their sizes are
    // compared first, because an index found in one column is used in the other two.
    const std::vector<std::string> keyLines = Lines(text("KeyNamesText"));
    const std::vector<std::string> actionLines = Lines(text("KeyActionsText"));
    const std::vector<std::string> padLines = Lines(text("KeyPadsText"));
    ASSERT_EQ(keyLines.size(), actionLines.size());
    ASSERT_EQ(padLines.size(), actionLines.size());
    auto lineOf = [&](const std::string& action) {
        for (size_t i = 0; i < actionLines.size(); ++i)
            if (actionLines[i] == action) return i;
        ADD_FAILURE() << "no line for " << action;
        return size_t{0};
    };
    EXPECT_EQ(keyLines[lineOf("Horn")], "M");
    EXPECT_EQ(padLines[lineOf("Horn")], "Y");
    // Both slots are joined with a slash: the stored Tab first, then the default Up, which was not
    // changed.
    EXPECT_EQ(keyLines[lineOf("Gas")], "Tab / Up");
    EXPECT_EQ(padLines[lineOf("Gas")], "RT");
    // Escape can't be bound by the player, yet the help lists it beside the pause key.
    EXPECT_EQ(keyLines[lineOf("Pause")], "P / Esc");
    EXPECT_EQ(padLines[lineOf("Pause")], "Start");

    // The keys the screen acts on are built from the same stored map as the help, so both must
    // show the change.
    const std::vector<scenes::PlayKeyBinding> playKeys = scenes::PlayKeys(game::StoredKeyBindings());
    bool hornOnM = false, hornOnH = false;
    for (const auto& b : playKeys) {
        hornOnM = hornOnM || (b.key == Key::M && b.action == scenes::PlayKeyAction::Horn);
        // The action is left out on purpose: H must not be bound to anything at all.
        hornOnH = hornOnH || b.key == Key::H;
    }
    EXPECT_TRUE(hornOnM);
    EXPECT_FALSE(hornOnH) << "the old horn key is free";
}

}  // namespace
