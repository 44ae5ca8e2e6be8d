/*
 * Feeds hand-made SDL events to the engine and checks what its InputState then reports about keys,
 * pointers and controllers. Small builders fill in the event fields that matter, and the fixture's
 * Feed passes the event on with a fixed window size. The result of feeding tells whether the event
 * was consumed; false leaves it to the window, even where the input state has changed. BeginFrame
 * ends what holds for one frame only, such as a finger's release, so its place between events
 * matters. Controller events count only for a connected id, and the last fixture uses SDL's
 * virtual joysticks to check that handles are really opened and closed.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>

#include "engine/input/input_state.h"
#include "engine/input/sdl_input.h"

using engine::ControllerAxis;
using engine::ControllerButton;
using engine::InputState;
using engine::Key;

namespace {

// Width and height differ so that swapping them when scaling finger positions would show.
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The key symbol is left alone: the engine maps by scancode, which is the key's place on the
// keyboard and does not change with the layout.
SDL_Event KeyEvent(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// `which` names the mouse. SDL uses SDL_TOUCH_MOUSEID there for mouse events it makes up from
// touches.
SDL_Event MouseButton(Uint8 button, bool down, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Positions are fractions of the window from 0 to 1, as SDL reports them. A `touch` of
// SDL_MOUSE_TOUCHID marks a finger event that SDL made up from the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// `which` is the joystick's instance id, the same id under which the input state knows the
// controller.
SDL_Event AxisEvent(SDL_JoystickID which, Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = which;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

SDL_Event ButtonEvent(SDL_JoystickID which, Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = which;
    e.cbutton.button = button;
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// SDL gives `which` two meanings: the device index when a controller is added, its instance id
// when one is removed. Callers must pass the one that fits `type`.
SDL_Event DeviceEvent(Uint32 type, Sint32 which) {
    SDL_Event e{};
    e.type = type;
    e.cdevice.which = which;
    return e;
}

class SdlInputTest : public ::testing::Test {
protected:
    InputState input;
    bool Feed(const SDL_Event& e) { return engine::FeedSdlEvent(input, e, kWidth, kHeight); }
};

TEST_F(SdlInputTest, EveryGameKeyComesFromItsScancode) {
    struct Case {
        SDL_Scancode code;
        Key key;
    };
    // Two engine keys have two scancodes each: both Enter keys give Key::Enter, and the non-US
    // hash key gives Key::Backslash like the US one.
    const Case cases[] = {
        {SDL_SCANCODE_UP, Key::Up}, {SDL_SCANCODE_DOWN, Key::Down}, {SDL_SCANCODE_LEFT, Key::Left},
        {SDL_SCANCODE_RIGHT, Key::Right}, {SDL_SCANCODE_W, Key::W}, {SDL_SCANCODE_A, Key::A},
        {SDL_SCANCODE_S, Key::S}, {SDL_SCANCODE_D, Key::D}, {SDL_SCANCODE_Q, Key::Q}, {SDL_SCANCODE_E, Key::E},
        {SDL_SCANCODE_C, Key::C}, {SDL_SCANCODE_H, Key::H}, {SDL_SCANCODE_M, Key::M}, {SDL_SCANCODE_P, Key::P},
        {SDL_SCANCODE_R, Key::R}, {SDL_SCANCODE_SPACE, Key::Space}, {SDL_SCANCODE_RETURN, Key::Enter},
        {SDL_SCANCODE_KP_ENTER, Key::Enter}, {SDL_SCANCODE_ESCAPE, Key::Escape},
        {SDL_SCANCODE_BACKSPACE, Key::Backspace}, {SDL_SCANCODE_TAB, Key::Tab},
        {SDL_SCANCODE_LSHIFT, Key::LeftShift}, {SDL_SCANCODE_F1, Key::F1}, {SDL_SCANCODE_F2, Key::F2},
        {SDL_SCANCODE_F3, Key::F3}, {SDL_SCANCODE_F4, Key::F4}, {SDL_SCANCODE_F5, Key::F5},
        {SDL_SCANCODE_F6, Key::F6}, {SDL_SCANCODE_F7, Key::F7}, {SDL_SCANCODE_F8, Key::F8},
        {SDL_SCANCODE_F9, Key::F9}, {SDL_SCANCODE_F10, Key::F10}, {SDL_SCANCODE_F11, Key::F11},
        {SDL_SCANCODE_F12, Key::F12}, {SDL_SCANCODE_B, Key::B}, {SDL_SCANCODE_F, Key::F},
        {SDL_SCANCODE_G, Key::G}, {SDL_SCANCODE_I, Key::I}, {SDL_SCANCODE_J, Key::J}, {SDL_SCANCODE_K, Key::K},
        {SDL_SCANCODE_L, Key::L}, {SDL_SCANCODE_N, Key::N}, {SDL_SCANCODE_O, Key::O}, {SDL_SCANCODE_T, Key::T},
        {SDL_SCANCODE_U, Key::U}, {SDL_SCANCODE_V, Key::V}, {SDL_SCANCODE_X, Key::X}, {SDL_SCANCODE_Y, Key::Y},
        {SDL_SCANCODE_Z, Key::Z}, {SDL_SCANCODE_0, Key::Num0}, {SDL_SCANCODE_1, Key::Num1},
        {SDL_SCANCODE_2, Key::Num2}, {SDL_SCANCODE_3, Key::Num3}, {SDL_SCANCODE_4, Key::Num4},
        {SDL_SCANCODE_5, Key::Num5}, {SDL_SCANCODE_6, Key::Num6}, {SDL_SCANCODE_7, Key::Num7},
        {SDL_SCANCODE_8, Key::Num8}, {SDL_SCANCODE_9, Key::Num9}, {SDL_SCANCODE_MINUS, Key::Minus},
        {SDL_SCANCODE_EQUALS, Key::Equals}, {SDL_SCANCODE_LEFTBRACKET, Key::LeftBracket},
        {SDL_SCANCODE_RIGHTBRACKET, Key::RightBracket}, {SDL_SCANCODE_BACKSLASH, Key::Backslash},
        {SDL_SCANCODE_NONUSHASH, Key::Backslash}, {SDL_SCANCODE_SEMICOLON, Key::Semicolon},
        {SDL_SCANCODE_APOSTROPHE, Key::Apostrophe}, {SDL_SCANCODE_GRAVE, Key::Grave},
        {SDL_SCANCODE_COMMA, Key::Comma}, {SDL_SCANCODE_PERIOD, Key::Period}, {SDL_SCANCODE_SLASH, Key::Slash},
        {SDL_SCANCODE_RSHIFT, Key::RightShift}, {SDL_SCANCODE_LCTRL, Key::LeftCtrl},
        {SDL_SCANCODE_RCTRL, Key::RightCtrl}, {SDL_SCANCODE_LALT, Key::LeftAlt}, {SDL_SCANCODE_RALT, Key::RightAlt},
        {SDL_SCANCODE_INSERT, Key::Insert}, {SDL_SCANCODE_DELETE, Key::Delete}, {SDL_SCANCODE_HOME, Key::Home},
        {SDL_SCANCODE_END, Key::End}, {SDL_SCANCODE_PAGEUP, Key::PageUp}, {SDL_SCANCODE_PAGEDOWN, Key::PageDown},
        {SDL_SCANCODE_KP_0, Key::Keypad0}, {SDL_SCANCODE_KP_1, Key::Keypad1}, {SDL_SCANCODE_KP_2, Key::Keypad2},
        {SDL_SCANCODE_KP_3, Key::Keypad3}, {SDL_SCANCODE_KP_4, Key::Keypad4}, {SDL_SCANCODE_KP_5, Key::Keypad5},
        {SDL_SCANCODE_KP_6, Key::Keypad6}, {SDL_SCANCODE_KP_7, Key::Keypad7}, {SDL_SCANCODE_KP_8, Key::Keypad8},
        {SDL_SCANCODE_KP_9, Key::Keypad9},
    };
    // Guards the table itself: a key added to the enum before Count without a case here fails the
    // test.
    bool covered[static_cast<size_t>(Key::Count)] = {};
    for (const Case& c : cases) covered[static_cast<size_t>(c.key)] = true;
    for (size_t k = 0; k < static_cast<size_t>(Key::Count); ++k) EXPECT_TRUE(covered[k]) << "no case for key " << k;
    for (const Case& c : cases) {
        // A new state for each case, so that a key left down by an earlier one cannot blur the
        // check that exactly one key is held.
        InputState fresh;
        EXPECT_TRUE(engine::FeedSdlEvent(fresh, KeyEvent(c.code, true), kWidth, kHeight)) << c.code;
        for (int k = 0; k < static_cast<int>(Key::Count); ++k)
            EXPECT_EQ(fresh.KeyHeld(static_cast<Key>(k)), static_cast<Key>(k) == c.key) << c.code << " key " << k;
        EXPECT_TRUE(fresh.KeyPressed(c.key));
        // Puts the release in a later frame than the press.
        fresh.BeginFrame();
        engine::FeedSdlEvent(fresh, KeyEvent(c.code, false), kWidth, kHeight);
        EXPECT_FALSE(fresh.KeyHeld(c.key)) << c.code;
        EXPECT_TRUE(fresh.KeyReleased(c.key)) << c.code;
    }
}

TEST_F(SdlInputTest, OtherKeysAreLeftToTheWindowAndNamedForThePanels) {
    const struct {
        SDL_Scancode code;
        const char* name;
    } cases[] = {{SDL_SCANCODE_F13, "F13"}, {SDL_SCANCODE_NUMLOCKCLEAR, "Numlock"}, {SDL_SCANCODE_SCROLLLOCK, "ScrollLock"},
                 {SDL_SCANCODE_PRINTSCREEN, "PrintScreen"}};
    for (const auto& c : cases) {
        input.BeginFrame();
        EXPECT_FALSE(Feed(KeyEvent(c.code, true))) << c.code;
        EXPECT_EQ(input.OtherKeyPressed(), c.name);
        // Letting go must not wipe the name, or a quick tap within one frame would be lost to
        // whoever reads it later in that frame.
        Feed(KeyEvent(c.code, false));
        EXPECT_EQ(input.OtherKeyPressed(), c.name) << "the press is this frame's";
        input.BeginFrame();
        EXPECT_EQ(input.OtherKeyPressed(), "") << "and only this frame's";
    }
    // SDL sends further key-down events with `repeat` set while a key is held. The name was
    // cleared by the last BeginFrame, so it would show up again here if repeats counted.
    SDL_Event repeat = KeyEvent(SDL_SCANCODE_F13, true);
    repeat.key.repeat = 1;
    Feed(repeat);
    EXPECT_EQ(input.OtherKeyPressed(), "") << "a held key's repeat is no new press";
    Feed(KeyEvent(SDL_SCANCODE_J, true));
    EXPECT_EQ(input.OtherKeyPressed(), "") << "a game key is no other key";
    // J is the only game key held: the other keys fed above have left no trace among them.
    for (int k = 0; k < static_cast<int>(Key::Count); ++k)
        EXPECT_EQ(input.KeyHeld(static_cast<Key>(k)), static_cast<Key>(k) == Key::J) << k;
}

// Checks the reverse mapping by a round trip: the scancode found for a key is fed back in and must
// press that same key. Where two scancodes share a key, either would pass, so Enter is pinned down
// separately.
TEST_F(SdlInputTest, EveryKeyHasAScancodeThatReadsBackAsIt) {
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
        const auto key = static_cast<Key>(k);
        const int code = engine::ScancodeOfKey(key);
        ASSERT_NE(code, SDL_SCANCODE_UNKNOWN) << k;
        InputState fresh;
        engine::FeedSdlEvent(fresh, KeyEvent(static_cast<SDL_Scancode>(code), true), kWidth, kHeight);
        EXPECT_TRUE(fresh.KeyPressed(key)) << k;
    }
    // Count is not a key, so it has no scancode.
    EXPECT_EQ(engine::ScancodeOfKey(Key::Count), SDL_SCANCODE_UNKNOWN);
    EXPECT_EQ(engine::ScancodeOfKey(Key::Enter), SDL_SCANCODE_RETURN) << "the main Enter, not the keypad's";
}

// The offscreen video driver has SDL's default (US) layout: its characters, and nothing for the
// keys that print none.
TEST_F(SdlInputTest, TheLayoutNamesTheKeysThatPrintACharacter) {
    // The driver must be named before the video subsystem starts, since that is when SDL chooses
    // it. A machine without this driver skips the test.
    if (SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1) != 0 || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "no offscreen video: " << SDL_GetError();
    // Space and Keypad5 get an empty label although they can type something, so a caller needs a
    // name of its own for them.
    const struct {
        Key key;
        const char* label;
    } cases[] = {{Key::W, "W"}, {Key::Z, "Z"}, {Key::Num1, "1"}, {Key::Minus, "-"}, {Key::Slash, "/"},
                 {Key::Space, ""}, {Key::Up, ""}, {Key::F5, ""}, {Key::Keypad5, ""}, {Key::LeftShift, ""}};
    // These are EXPECTs so that a wrong label still lets the test reach the shutdown of the video
    // subsystem below.
    for (const auto& c : cases) EXPECT_EQ(engine::LayoutKeyLabel(c.key), c.label) << static_cast<int>(c.key);
    EXPECT_EQ(engine::LayoutKeyLabel(Key::Count), "");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(SdlInputTest, LeftMouseButtonDrivesTheMousePointer) {
    // Moving the mouse is consumed even when no button is down, but it makes no pointer.
    EXPECT_TRUE(Feed(MouseMotion(5, 5)));  // hovering: no pointer
    EXPECT_EQ(input.FindPointer(InputState::kMousePointer), nullptr);

    EXPECT_TRUE(Feed(MouseButton(SDL_BUTTON_LEFT, true, 10, 20)));
    const engine::Pointer* mouse = input.FindPointer(InputState::kMousePointer);
    ASSERT_NE(mouse, nullptr);
    EXPECT_TRUE(mouse->down && mouse->pressed);
    EXPECT_EQ(mouse->x, 10.0f);
    EXPECT_EQ(mouse->y, 20.0f);

    // Movement counts from the press at (10, 20), not from the hover at (5, 5): 30 - 10 = 20 and
    // 25 - 20 = 5.
    Feed(MouseMotion(30, 25));
    mouse = input.FindPointer(InputState::kMousePointer);
    EXPECT_TRUE(mouse->moved);
    EXPECT_EQ(mouse->deltaX, 20.0f);
    EXPECT_EQ(mouse->deltaY, 5.0f);

    Feed(MouseButton(SDL_BUTTON_LEFT, false, 31, 26));
    // A released pointer can still be found in the frame of its release, so that game code can see
    // where it ended. That place comes from the button-up event itself: x is 31, not the 30 of the
    // last motion.
    mouse = input.FindPointer(InputState::kMousePointer);
    EXPECT_TRUE(mouse->released);
    EXPECT_FALSE(mouse->down);
    EXPECT_EQ(mouse->x, 31.0f);
}

// SDL can report one touch both as a finger and as a mouse, and a mouse click also as a finger.
// The made-up twin is swallowed, so that one action never becomes two pointers.
TEST_F(SdlInputTest, OtherButtonsAndMouseEventsMadeFromTouchesMakeNoPointer) {
    EXPECT_FALSE(Feed(MouseButton(SDL_BUTTON_RIGHT, true, 10, 20)));
    EXPECT_FALSE(Feed(MouseButton(SDL_BUTTON_MIDDLE, true, 10, 20)));
    EXPECT_TRUE(Feed(MouseButton(SDL_BUTTON_LEFT, true, 10, 20, SDL_TOUCH_MOUSEID)));  // consumed, not doubled
    EXPECT_TRUE(Feed(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)));
    EXPECT_TRUE(input.Pointers().empty());
}

TEST_F(SdlInputTest, FingersArePointersByIdAtNormalisedTimesWindowSize) {
    // Finger 4 starts at 0.5 × 800 = 400 and 0.25 × 600 = 150, then moves to 600 and 300, which
    // gives the deltas 200 and 150.
    EXPECT_TRUE(Feed(Finger(SDL_FINGERDOWN, 4, 0.5f, 0.25f)));
    EXPECT_TRUE(Feed(Finger(SDL_FINGERDOWN, 9, 1.0f, 1.0f)));
    EXPECT_TRUE(Feed(Finger(SDL_FINGERMOTION, 4, 0.75f, 0.5f)));
    ASSERT_EQ(input.Pointers().size(), 2u);
    const engine::Pointer* first = input.FindPointer(4);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->x, 600.0f);
    EXPECT_EQ(first->y, 300.0f);
    EXPECT_EQ(first->deltaX, 200.0f);
    EXPECT_EQ(first->deltaY, 150.0f);
    const engine::Pointer* second = input.FindPointer(9);
    ASSERT_NE(second, nullptr);
    // A position of 1.0 gives the full width, one past the last pixel column; it is not clamped to
    // 799.
    EXPECT_EQ(second->x, 800.0f);
    EXPECT_EQ(second->y, 600.0f);

    // Lifting one finger leaves the other down. The lifted one stays listed until the next
    // BeginFrame.
    EXPECT_TRUE(Feed(Finger(SDL_FINGERUP, 9, 0.5f, 0.5f)));
    EXPECT_TRUE(input.FindPointer(9)->released);
    EXPECT_TRUE(input.FindPointer(4)->down);
    input.BeginFrame();
    EXPECT_EQ(input.FindPointer(9), nullptr);
}

TEST_F(SdlInputTest, ControllerAxesAreScaledSticksBothWaysTriggersOneWay) {
    constexpr SDL_JoystickID kPad = 7;
    // The id is connected directly to the state, without a real device, as the events are all this
    // test needs.
    input.ConnectController(kPad);
    struct Case {
        Uint8 axis;
        Sint16 value;
        ControllerAxis expectedAxis;
        float expected;
    };
    // Values are divided by 32767. The lowest, -32768, would give slightly less than -1, so it has
    // to be clamped to exactly -1.
    const Case cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, ControllerAxis::LeftX, 1.0f},
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, ControllerAxis::LeftX, -1.0f},
        {SDL_CONTROLLER_AXIS_LEFTY, 16384, ControllerAxis::LeftY, 16384.0f / 32767.0f},
        {SDL_CONTROLLER_AXIS_RIGHTX, -8192, ControllerAxis::RightX, -8192.0f / 32767.0f},
        {SDL_CONTROLLER_AXIS_RIGHTY, 0, ControllerAxis::RightY, 0.0f},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, ControllerAxis::LeftTrigger, 1.0f},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 8192, ControllerAxis::RightTrigger, 8192.0f / 32767.0f},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Feed(AxisEvent(kPad, c.axis, c.value))) << int{c.axis};
        EXPECT_FLOAT_EQ(input.FindController(kPad)->Axis(c.expectedAxis), c.expected)
            << "axis " << int{c.axis} << " value " << c.value;
    }
    // An axis the engine has no name for is not consumed, even on a connected controller.
    EXPECT_FALSE(Feed(AxisEvent(kPad, SDL_CONTROLLER_AXIS_INVALID, 1000)));
}

TEST_F(SdlInputTest, ControllerButtonsMapToTheirNamesWithEdges) {
    constexpr SDL_JoystickID kPad = 3;
    input.ConnectController(kPad);
    struct Case {
        Uint8 button;
        ControllerButton expected;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, ControllerButton::A},
        {SDL_CONTROLLER_BUTTON_B, ControllerButton::B},
        {SDL_CONTROLLER_BUTTON_X, ControllerButton::X},
        {SDL_CONTROLLER_BUTTON_Y, ControllerButton::Y},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, ControllerButton::LeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, ControllerButton::RightShoulder},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, ControllerButton::DPadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, ControllerButton::DPadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, ControllerButton::DPadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, ControllerButton::DPadRight},
        {SDL_CONTROLLER_BUTTON_START, ControllerButton::Start},
        {SDL_CONTROLLER_BUTTON_BACK, ControllerButton::Back},
    };
    for (const Case& c : cases) {
        // Starts a new frame so that the press and release edges of the previous case are gone.
        input.BeginFrame();
        EXPECT_TRUE(Feed(ButtonEvent(kPad, c.button, true))) << int{c.button};
        const engine::GameController* pad = input.FindController(kPad);
        // Goes through all of the engine's buttons, so a button mapped twice or to the wrong one
        // shows, as does one that was not let go in the case before.
        for (int b = 0; b < static_cast<int>(ControllerButton::Count); ++b) {
            const auto button = static_cast<ControllerButton>(b);
            EXPECT_EQ(pad->Held(button), button == c.expected) << "sdl " << int{c.button} << " ours " << b;
        }
        EXPECT_TRUE(pad->Pressed(c.expected));
        // The release comes in the same frame as the press and must still be reported as an edge.
        Feed(ButtonEvent(kPad, c.button, false));
        EXPECT_TRUE(input.FindController(kPad)->Released(c.expected)) << int{c.button};
    }
    // The guide button and the stick click have no counterpart in the engine, so they are left
    // unconsumed.
    EXPECT_FALSE(Feed(ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_GUIDE, true)));
    EXPECT_FALSE(Feed(ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_LEFTSTICK, true)));
}

TEST_F(SdlInputTest, RemovedControllerIsDisconnectedAndEventsForUnknownOnesChangeNothing) {
    input.ConnectController(5);
    EXPECT_TRUE(Feed(DeviceEvent(SDL_CONTROLLERDEVICEREMOVED, 5)));
    EXPECT_EQ(input.FindController(5), nullptr);
    // Late events for a controller already removed must not bring it back.
    Feed(AxisEvent(5, SDL_CONTROLLER_AXIS_LEFTX, 20000));
    Feed(ButtonEvent(5, SDL_CONTROLLER_BUTTON_A, true));
    EXPECT_TRUE(input.Controllers().empty());
}

// Once the focus is gone, key and button releases may go to another window. Without letting go
// here, W would stay held until it was pressed and released again.
TEST_F(SdlInputTest, LosingTheFocusLetsGoOfEverything) {
    Feed(KeyEvent(SDL_SCANCODE_W, true));
    Feed(MouseButton(SDL_BUTTON_LEFT, true, 1, 1));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_FALSE(Feed(focus));  // the window sees it too
    EXPECT_FALSE(input.KeyHeld(Key::W));
    // The forced release is also an edge, so code that waits for KeyReleased sees it just as after
    // a real key-up.
    EXPECT_TRUE(input.KeyReleased(Key::W));
    // The pointer is let go but stays listed for this frame, like one that was released normally.
    EXPECT_FALSE(input.FindPointer(InputState::kMousePointer)->down);
}

TEST_F(SdlInputTest, NonInputEventsAreNotConsumed) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(Feed(quit));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    EXPECT_FALSE(Feed(wheel));
}

// Hot-plugging with SDL's virtual joysticks: real controller handles, no device needed.
class SdlControllerTest : public SdlInputTest {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without the
    // subsystem.
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError(); }
    void TearDown() override {
        // The handles are closed first, while their devices and the subsystem still exist. Then
        // the virtual devices are detached, so that the next test starts with none, and the
        // subsystem goes last.
        engine::CloseControllers(input);
        while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // Plugs in a virtual game controller; returns its device index.
    int PlugIn() {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void. After a
        // failure the negative index is still returned.
        EXPECT_GE(index, 0) << SDL_GetError();
        return index;
    }
};

TEST_F(SdlControllerTest, AddedControllerIsOpenedOnceAndRemovedOneIsClosed) {
    const int index = PlugIn();
    // The index is only a place in the current device list and can shift when devices come or go.
    // The instance id stays the same, so it is what the state and the removal event use.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    EXPECT_TRUE(Feed(DeviceEvent(SDL_CONTROLLERDEVICEADDED, index)));
    ASSERT_NE(input.FindController(id), nullptr);
    // This lookup finds a controller only while it is open and does not open it, so it shows from
    // outside whether the engine holds a handle.
    SDL_GameController* opened = SDL_GameControllerFromInstanceID(id);
    ASSERT_NE(opened, nullptr);

    engine::OpenConnectedControllers(input);  // SDL also reports controllers present at start-up
    // SDL counts opens of the same controller, and each needs its own close. If this repeat or the
    // start-up scan opened it again, the single close on removal would leave the handle open and
    // the last check would fail.
    Feed(DeviceEvent(SDL_CONTROLLERDEVICEADDED, index));
    EXPECT_EQ(input.Controllers().size(), 1u);

    EXPECT_TRUE(Feed(DeviceEvent(SDL_CONTROLLERDEVICEREMOVED, id)));
    EXPECT_EQ(input.FindController(id), nullptr);
    EXPECT_EQ(SDL_GameControllerFromInstanceID(id), nullptr);  // opened once, so closed for good
}

TEST_F(SdlControllerTest, ControllersPresentAtStartUpAreOpenedAndAllCloseTogether) {
    const SDL_JoystickID first = SDL_JoystickGetDeviceInstanceID(PlugIn());
    const SDL_JoystickID second = SDL_JoystickGetDeviceInstanceID(PlugIn());
    engine::OpenConnectedControllers(input);
    ASSERT_EQ(input.Controllers().size(), 2u);
    // The first controller is the one plugged in first, so which pad it means does not depend on
    // the second.
    EXPECT_EQ(input.FirstController()->Id(), first);
    EXPECT_NE(SDL_GameControllerFromInstanceID(second), nullptr);

    // One call must both empty the state and close the SDL handles; the state alone would not show
    // a handle left open.
    engine::CloseControllers(input);
    EXPECT_TRUE(input.Controllers().empty());
    EXPECT_EQ(SDL_GameControllerFromInstanceID(first), nullptr);
    EXPECT_EQ(SDL_GameControllerFromInstanceID(second), nullptr);
}

TEST_F(SdlControllerTest, AddedEventForADeviceAlreadyGoneConnectsNothing) {
    // Nothing is plugged in, so index 0 matches no device, as when a pad is pulled out before its
    // added event is handled. The event is then not consumed.
    EXPECT_FALSE(Feed(DeviceEvent(SDL_CONTROLLERDEVICEADDED, 0)));
    EXPECT_TRUE(input.Controllers().empty());
}

}  // namespace
