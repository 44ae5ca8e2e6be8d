// The desktop key map: binding with conflicts refused, key names, the keyboard driving through
// the map, and steering by toggle on keys and touch arrows.
#include <gtest/gtest.h>

#include <set>

#include "engine/input/input_state.h"
#include "packages/vehicle/controls_desktop.h"
#include "packages/vehicle/controls_touch_buttons.h"
#include "packages/vehicle/key_bindings.h"

namespace {

using engine::Key;
using vehicle::BindResult;
using vehicle::DriveAction;
using vehicle::KeyBindings;

// Checks the default map from both sides: each action must have a first key, while the second slot
// may be empty, and looking a key up must lead back to the action it was read from.
TEST(KeyBindingsTest, DefaultsBindEveryActionAndNoKeyTwice) {
    const KeyBindings b = KeyBindings::Defaults();
    std::set<Key> seen;
    for (size_t a = 0; a < vehicle::kDriveActionCount; ++a) {
        const auto action = static_cast<DriveAction>(a);
        EXPECT_NE(b.Get(action, 0), vehicle::kNoKey) << vehicle::DriveActionName(action);
        for (int slot = 0; slot < vehicle::kKeySlots; ++slot) {
            const Key k = b.Get(action, slot);
            if (k == vehicle::kNoKey) continue;
            // insert() reports false in `second` when the key is already in the set, which catches
            // a key shared by two actions or by both slots of one.
            EXPECT_TRUE(seen.insert(k).second) << vehicle::KeyName(k) << " twice";
            EXPECT_EQ(b.ActionOf(k), action);
        }
    }
    EXPECT_FALSE(b.ActionOf(Key::Escape));
    EXPECT_EQ(b.Get(DriveAction::Gas, 0), Key::W);
    EXPECT_EQ(b.Get(DriveAction::Gas, 1), Key::Up);
    // An action or slot out of range reads as no key, so callers can ask without checking the
    // range first.
    EXPECT_EQ(b.Get(DriveAction::Count, 0), vehicle::kNoKey);
    EXPECT_EQ(b.Get(DriveAction::Gas, 2), vehicle::kNoKey);
}

// Runs each row against a fresh default map. A key may be bound again to the slot that already
// holds it, but not to the other slot of the same action, which counts as a conflict with that
// action itself. Clearing a slot never conflicts, although other slots may be empty too.
TEST(KeyBindingsTest, BindRefusesConflictsAndReservedKeys) {
    struct Case {
        const char* what;
        DriveAction action;
        int slot;
        Key key;
        BindResult result;
        // Only read for rows that expect a conflict; in the others the value is a filler.
        DriveAction holder;  // for a conflict
    };
    const Case cases[] = {
        {"a free key", DriveAction::Horn, 1, Key::M, BindResult::Bound, DriveAction::Horn},
        {"the key the slot holds", DriveAction::Gas, 0, Key::W, BindResult::Bound, DriveAction::Gas},
        {"another action's key", DriveAction::Gas, 0, Key::H, BindResult::Conflict, DriveAction::Horn},
        {"the action's other slot", DriveAction::Gas, 0, Key::Up, BindResult::Conflict, DriveAction::Gas},
        {"Escape", DriveAction::Pause, 1, Key::Escape, BindResult::Reserved, DriveAction::Pause},
        {"the full-screen key", DriveAction::Horn, 1, Key::F11, BindResult::Reserved, DriveAction::Horn},
        {"the frame-rate key", DriveAction::Horn, 1, Key::F3, BindResult::Reserved, DriveAction::Horn},
        {"another function key", DriveAction::Horn, 1, Key::F5, BindResult::Bound, DriveAction::Horn},
        {"J", DriveAction::Horn, 1, Key::J, BindResult::Bound, DriveAction::Horn},
        {"Z, AZERTY's W", DriveAction::Gas, 1, Key::Z, BindResult::Bound, DriveAction::Gas},
        {"a digit", DriveAction::Door, 1, Key::Num7, BindResult::Bound, DriveAction::Door},
        {"punctuation", DriveAction::Lights, 1, Key::Semicolon, BindResult::Bound, DriveAction::Lights},
        {"a slot out of range", DriveAction::Gas, 2, Key::M, BindResult::Invalid, DriveAction::Gas},
        {"an action out of range", DriveAction::Count, 0, Key::M, BindResult::Invalid, DriveAction::Gas},
        {"clearing a slot", DriveAction::Brake, 1, vehicle::kNoKey, BindResult::Bound, DriveAction::Brake},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from the defaults each time keeps a successful binding in one row from causing
        // a conflict in the next.
        KeyBindings b = KeyBindings::Defaults();
        const KeyBindings before = b;
        // Count is not the expected holder in any row, so a conflict that forgot to report its
        // holder would be noticed.
        DriveAction holder = DriveAction::Count;
        EXPECT_EQ(b.Bind(c.action, c.slot, c.key, &holder), c.result);
        if (c.result == BindResult::Bound) {
            EXPECT_EQ(b.Get(c.action, c.slot), c.key);
        } else {
            // The whole map is compared, so a refusal that had already cleared the old key, or
            // touched another slot, would fail.
            EXPECT_EQ(b, before) << "a refused binding changes nothing";
        }
        if (c.result == BindResult::Conflict) {
            EXPECT_EQ(holder, c.holder);
        }
    }
}

TEST(KeyBindingsTest, EveryKeyButTheWindowsOwnBindsToAFreeSlot) {
    // Counts the successes because the checks inside the loop would still pass if far too many
    // keys were reported as reserved or taken; the total at the end rules that out.
    int bound = 0;
    for (size_t k = 0; k < static_cast<size_t>(Key::Count); ++k) {
        const auto key = static_cast<Key>(k);
        SCOPED_TRACE(vehicle::KeyName(key));
        KeyBindings b = KeyBindings::Defaults();
        // Has to be asked before Bind, which would itself give the key an owner.
        const bool taken = b.ActionOf(key).has_value();
        // Relies on the horn's second slot being empty by default: a key already in it would count
        // as taken and yet be accepted, and the check below would fail.
        const BindResult result = b.Bind(DriveAction::Horn, 1, key);
        // Reserved is tested first, as a reserved key is refused for that reason whether or not an
        // action holds it.
        if (vehicle::IsReservedKey(key)) {
            EXPECT_EQ(result, BindResult::Reserved);
            EXPECT_FALSE(vehicle::ReservedKeyUse(key).empty()) << "a refused key says what it does instead";
        } else {
            EXPECT_EQ(result, taken ? BindResult::Conflict : BindResult::Bound);
            EXPECT_TRUE(vehicle::ReservedKeyUse(key).empty());
            bound += result == BindResult::Bound ? 1 : 0;
        }
    }
    // The three booleans add up as 0 or 1 each, so 3 means that all of them are reserved.
    EXPECT_EQ(vehicle::IsReservedKey(Key::Escape) + vehicle::IsReservedKey(Key::F3) + vehicle::IsReservedKey(Key::F11), 3);
    // 26 letters, 10 digits and 11 punctuation keys at least, less the 13 keys the defaults hold.
    EXPECT_GE(bound, 26 + 10 + 11 - 13);
}

TEST(KeyBindingsTest, AKeyMovesOnceItsOldSlotIsFreed) {
    KeyBindings b = KeyBindings::Defaults();
    // Moving a key takes two steps, since Bind does not steal: while the horn still holds H, the
    // next call would return Conflict.
    ASSERT_EQ(b.Bind(DriveAction::Horn, 0, vehicle::kNoKey), BindResult::Bound);
    EXPECT_EQ(b.Bind(DriveAction::Door, 1, Key::H), BindResult::Bound);
    EXPECT_EQ(b.ActionOf(Key::H), DriveAction::Door);
}

TEST(KeyBindingsTest, EveryKeyNameReadsBackAsItsKey) {
    for (size_t k = 0; k < static_cast<size_t>(Key::Count); ++k) {
        const auto key = static_cast<Key>(k);
        ASSERT_FALSE(vehicle::KeyName(key).empty()) << k;
        // Reading back the same key also proves that the names are unique, because two keys
        // sharing a name could not both come back as themselves.
        EXPECT_EQ(vehicle::KeyFromName(vehicle::KeyName(key)), key) << vehicle::KeyName(key);
    }
    EXPECT_EQ(vehicle::KeyName(vehicle::kNoKey), "");
    EXPECT_EQ(vehicle::KeyLabel(vehicle::kNoKey), "");
    // The label is a shortened form for showing and can differ from the name, so the round trip
    // above is promised for KeyName only.
    EXPECT_EQ(vehicle::KeyLabel(Key::Backspace), "Bksp");
    EXPECT_EQ(vehicle::KeyLabel(Key::J), "J");
    // Text that names no key gives an empty optional instead of some default key.
    EXPECT_FALSE(vehicle::KeyFromName("Banana"));
    EXPECT_FALSE(vehicle::KeyFromName(""));
}

// The keyboard side of the desktop controls, stepped one 60 Hz frame at a time.
class KeyDrivingTest : public ::testing::Test {
protected:
    engine::InputState input;
    vehicle::DesktopDriving desktop;

    void Frame(std::initializer_list<std::pair<Key, bool>> changes = {}) {
        input.BeginFrame();
        // A key keeps its state until it is changed, so a later frame without changes still sees
        // it held.
        for (const auto& [key, down] : changes) input.SetKey(key, down);
        desktop.Update(input, 1.0f / 60.0f);
    }
    void Seconds(float s) {
        // The product is truncated, which is exact for the whole seconds used here: 2 becomes 120
        // frames.
        for (int i = 0; i < static_cast<int>(s * 60.0f); ++i) Frame();
    }
};

TEST_F(KeyDrivingTest, TheDrivingFollowsAReboundKey) {
    KeyBindings b = KeyBindings::Defaults();
    ASSERT_EQ(b.Bind(DriveAction::Gas, 0, Key::M), BindResult::Bound);
    // The second gas slot is cleared as well; otherwise the Up key pressed below would still open
    // the throttle.
    ASSERT_EQ(b.Bind(DriveAction::Gas, 1, vehicle::kNoKey), BindResult::Bound);
    ASSERT_EQ(b.Bind(DriveAction::Handbrake, 0, Key::Tab), BindResult::Bound);
    // The map was edited as a separate object, so the new keys count only once it is handed to the
    // driving.
    desktop.SetBindings(b);
    Frame({{Key::W, true}, {Key::Up, true}, {Key::Space, true}});
    EXPECT_EQ(desktop.Keyboard().throttle, 0.0f) << "the old gas keys do nothing";
    EXPECT_FALSE(desktop.Keyboard().handbrake);
    // Old keys go up and new ones down in the same frame, so the result can only come from the new
    // bindings.
    Frame({{Key::W, false}, {Key::Up, false}, {Key::Space, false}, {Key::M, true}, {Key::Tab, true}});
    EXPECT_EQ(desktop.Keyboard().throttle, 1.0f);
    EXPECT_TRUE(desktop.Keyboard().handbrake);
    Frame({{Key::M, false}});
    EXPECT_EQ(desktop.Keyboard().throttle, 0.0f);
}

TEST_F(KeyDrivingTest, SteeringKeysHeldOrLatched) {
    // Hold mode: the wheel comes back when the key is let go.
    Frame({{Key::A, true}});
    Seconds(1);
    EXPECT_LT(desktop.Keyboard().steering, -0.5f);
    Frame({{Key::A, false}});
    // Long enough for the wheel to come all the way back, so the check can ask for exactly 0.
    Seconds(2);
    EXPECT_EQ(desktop.Keyboard().steering, 0.0f);

    // Toggle mode: a tap latches the side, the next tap of it lets go, the other side takes over.
    desktop.SetSteeringToggle(true);
    // Down and up are given separate frames so that the press is seen as a change; the latch
    // reacts to the press and not to how long the key stays down.
    Frame({{Key::A, true}});
    Frame({{Key::A, false}});
    Seconds(1);
    EXPECT_LT(desktop.Keyboard().steering, -0.5f) << "latched left after the key came up";
    // The left latch is still on at this point. One press of a right key both clears it and sets
    // the other side, with no extra tap needed.
    Frame({{Key::Right, true}});
    Frame({{Key::Right, false}});
    Seconds(2);
    EXPECT_GT(desktop.Keyboard().steering, 0.5f) << "a press of the other side swaps the latch";
    // The latch was set with the Right arrow and is let go with D: it belongs to the steering
    // action, so either of its keys works.
    Frame({{Key::D, true}});
    Frame({{Key::D, false}});
    Seconds(2);
    EXPECT_EQ(desktop.Keyboard().steering, 0.0f) << "the second press lets go";

    Frame({{Key::A, true}});
    Frame({{Key::A, false}});
    // The key is already up, so only the latch could keep steering; leaving toggle mode must drop
    // it.
    desktop.SetSteeringToggle(false);
    Seconds(2);
    EXPECT_EQ(desktop.Keyboard().steering, 0.0f) << "back to hold mode, nothing stays latched";
}

// Walks the touch arrows through a list of presses and releases in toggle mode, then checks that
// the latch really steers, that pedals ignore the mode, and that ReleaseAll and a change of mode
// both clear it.
TEST(TouchArrowsToggleTest, APressLatchesUntilTheNextPress) {
    using Button = vehicle::TouchButtonsLogic::Button;
    vehicle::TouchButtonsLogic touch;
    touch.SetSteeringToggle(true);
    struct Step {
        Button button;
        bool down;
        // What IsHeld should report, which in toggle mode is the latch and not whether a finger is
        // down.
        bool left, right;  // latched after the step
    };
    // Only the rows with a press change anything. Left latches, Right takes over from it, a second
    // Right clears it, and the last row latches Left again because the steering check below needs
    // it.
    const Step steps[] = {
        {Button::Left, true, true, false},   {Button::Left, false, true, false},
        {Button::Right, true, false, true},  {Button::Right, false, false, true},
        {Button::Right, true, false, false}, {Button::Right, false, false, false},
        {Button::Left, true, true, false},
    };
    int i = 0;
    for (const Step& s : steps) {
        // Adds the index of the step to any failure message, since the rows carry no text of their
        // own.
        SCOPED_TRACE(i++);
        touch.SetButton(s.button, s.down);
        EXPECT_EQ(touch.IsHeld(Button::Left), s.left);
        EXPECT_EQ(touch.IsHeld(Button::Right), s.right);
    }
    float steering = 0.0f;
    // One second of updates, because the latched arrow still goes through the ramp and does not
    // steer fully at once.
    for (int f = 0; f < 60; ++f) steering = touch.Update(1.0f / 60.0f, true).steering;
    EXPECT_LT(steering, -0.5f) << "the latch steers";
    // The pedals stay held-only.
    touch.SetButton(Button::Gas, true);
    touch.SetButton(Button::Gas, false);
    EXPECT_FALSE(touch.IsHeld(Button::Gas));
    touch.ReleaseAll();
    // Left was still latched from the last row of the table, so ReleaseAll has to clear latches as
    // well as held buttons.
    EXPECT_FALSE(touch.IsHeld(Button::Left));
    touch.SetButton(Button::Left, true);
    touch.SetSteeringToggle(false);
    EXPECT_FALSE(touch.IsHeld(Button::Left)) << "switching mode lets go";
    touch.SetButton(Button::Left, true);
    touch.SetButton(Button::Left, false);
    EXPECT_FALSE(touch.IsHeld(Button::Left)) << "hold mode: released is off";
}

}  // namespace
