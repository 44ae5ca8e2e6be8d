/*
 * Checks the rules of InputState for keys, pointers, controllers and tilt. Events arrive between
 * two BeginFrame calls: held state lasts across frames, while pressed, released and moved flags
 * are cleared by the next BeginFrame. A lifted pointer is also dropped there, so its release has
 * to be read within the same frame. ReleaseAll lets go of held keys and buttons and leaves the
 * usual release edges.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/input/input_state.h"

namespace {

using engine::ControllerAxis;
using engine::ControllerButton;
using engine::InputState;
using engine::Key;

TEST(InputStateKeys, EdgesLastOneFrameAndHeldLastsUntilRelease) {
    InputState in;
    in.BeginFrame();
    in.SetKey(Key::W, true);
    EXPECT_TRUE(in.KeyHeld(Key::W));
    EXPECT_TRUE(in.KeyPressed(Key::W));
    EXPECT_FALSE(in.KeyHeld(Key::S));

    in.BeginFrame();
    // Only a change from up to down makes a press edge, so a repeated down event keeps the key
    // held without pressing it again.
    in.SetKey(Key::W, true);  // key repeat
    EXPECT_TRUE(in.KeyHeld(Key::W));
    EXPECT_FALSE(in.KeyPressed(Key::W));

    in.BeginFrame();
    in.SetKey(Key::W, false);
    EXPECT_FALSE(in.KeyHeld(Key::W));
    EXPECT_TRUE(in.KeyReleased(Key::W));
    in.BeginFrame();
    EXPECT_FALSE(in.KeyReleased(Key::W));
}

TEST(InputStateKeys, TapWithinOneFrameShowsBothEdges) {
    InputState in;
    in.BeginFrame();
    in.SetKey(Key::Space, true);
    // Both edges are kept although the key ends the frame up. A reader that looked at KeyHeld
    // alone would miss this tap.
    in.SetKey(Key::Space, false);
    EXPECT_TRUE(in.KeyPressed(Key::Space));
    EXPECT_TRUE(in.KeyReleased(Key::Space));
    EXPECT_FALSE(in.KeyHeld(Key::Space));
}

TEST(InputStateKeys, ReleaseAllLetsGoWithReleaseEdges) {
    InputState in;
    in.SetKey(Key::Left, true);
    in.SetKey(Key::F5, true);
    // Starts a new frame so that the release edges below come from ReleaseAll. Right was never
    // down and therefore gets none.
    in.BeginFrame();
    in.ReleaseAll();
    EXPECT_FALSE(in.KeyHeld(Key::Left));
    EXPECT_TRUE(in.KeyReleased(Key::Left));
    EXPECT_TRUE(in.KeyReleased(Key::F5));
    EXPECT_FALSE(in.KeyReleased(Key::Right));
}

TEST(InputStatePointers, DownMoveUpThenForgottenNextFrame) {
    InputState in;
    in.BeginFrame();
    in.PointerDown(7, 10, 20);
    ASSERT_EQ(in.Pointers().size(), 1u);
    const engine::Pointer* p = in.FindPointer(7);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->down && p->pressed);
    EXPECT_FALSE(p->moved);

    in.BeginFrame();
    in.PointerMove(7, 15, 20);
    // Deltas add up over the moves of one frame: x goes from 10 by way of 15 to 18, giving 8, and
    // y from 20 to 16, giving -4.
    in.PointerMove(7, 18, 16);
    // Looked up again because BeginFrame can drop pointers, so an address from an earlier frame is
    // not relied on.
    p = in.FindPointer(7);
    EXPECT_FALSE(p->pressed);
    EXPECT_TRUE(p->moved);
    EXPECT_FLOAT_EQ(p->x, 18);
    EXPECT_FLOAT_EQ(p->deltaX, 8);
    EXPECT_FLOAT_EQ(p->deltaY, -4);

    in.BeginFrame();
    EXPECT_FALSE(in.FindPointer(7)->moved);
    // The lifted pointer stays listed until the next BeginFrame, which gives readers one frame to
    // see the release and where it happened.
    in.PointerUp(7, 30, 16);
    p = in.FindPointer(7);
    EXPECT_TRUE(p->released);
    EXPECT_FALSE(p->down);
    EXPECT_FLOAT_EQ(p->x, 30);  // the lift position counts

    in.BeginFrame();
    EXPECT_EQ(in.FindPointer(7), nullptr);
    EXPECT_TRUE(in.Pointers().empty());
}

TEST(InputStatePointers, MultiTouchKeepsTouchOrderAndIgnoresHover) {
    InputState in;
    in.PointerMove(InputState::kMousePointer, 5, 5);  // hovering mouse: no pointer
    in.PointerUp(3, 0, 0);                            // unknown lift
    EXPECT_TRUE(in.Pointers().empty());

    // The ids do not arrive in numerical order, so the checks below tell order of touch from order
    // of id.
    in.PointerDown(2, 1, 1);
    in.PointerDown(InputState::kMousePointer, 2, 2);
    in.PointerDown(0, 3, 3);
    ASSERT_EQ(in.Pointers().size(), 3u);
    EXPECT_EQ(in.Pointers()[0].id, 2);
    EXPECT_EQ(in.Pointers()[1].id, InputState::kMousePointer);
    EXPECT_EQ(in.Pointers()[2].id, 0);

    in.BeginFrame();
    // The middle pointer leaves the list at the following BeginFrame and the others keep their
    // order, so id 0 moves from index 2 to index 1.
    in.PointerUp(InputState::kMousePointer, 2, 2);
    in.BeginFrame();
    ASSERT_EQ(in.Pointers().size(), 2u);
    EXPECT_EQ(in.Pointers()[1].id, 0);
}

TEST(InputStatePointers, LiftAndTouchAgainInOneFrameIsOneDownPointer) {
    InputState in;
    in.PointerDown(1, 0, 0);
    in.BeginFrame();
    in.PointerUp(1, 0, 0);
    // The new touch takes over the entry of the lifted one. The later BeginFrame has to keep it: a
    // leftover release would remove a pointer that is still down.
    in.PointerDown(1, 4, 0);
    ASSERT_EQ(in.Pointers().size(), 1u);
    EXPECT_TRUE(in.FindPointer(1)->down);
    EXPECT_TRUE(in.FindPointer(1)->pressed);
    in.BeginFrame();
    EXPECT_NE(in.FindPointer(1), nullptr);
}

TEST(InputStateControllers, HotPlugByIdInConnectionOrder) {
    InputState in;
    EXPECT_EQ(in.FirstController(), nullptr);
    EXPECT_TRUE(in.ConnectController(4));
    EXPECT_TRUE(in.ConnectController(9));
    // Connecting an id that is already present returns false and adds no second entry.
    EXPECT_FALSE(in.ConnectController(4));
    EXPECT_EQ(in.FirstController()->Id(), 4);

    // This value must not survive unplugging: after the reconnect below, the same axis reads 0.
    in.SetControllerAxis(4, ControllerAxis::LeftX, 0.5f);
    EXPECT_TRUE(in.DisconnectController(4));
    EXPECT_FALSE(in.DisconnectController(4));
    EXPECT_EQ(in.FirstController()->Id(), 9);
    EXPECT_EQ(in.Controllers().size(), 1u);

    EXPECT_TRUE(in.ConnectController(4));  // plugged in again: fresh state, now second
    EXPECT_EQ(in.FindController(4)->Axis(ControllerAxis::LeftX), 0.0f);
    EXPECT_EQ(in.FirstController()->Id(), 9);
}

TEST(InputStateControllers, AxesAreClampedAndUnknownIdsIgnored) {
    struct Case {
        ControllerAxis axis;
        float value;
        float expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Sticks are limited to -1 to 1 and triggers to 0 to 1, so -0.25 stays as it is on a stick
    // while -0.5 becomes 0 on a trigger. NaN compares false with everything and can slip through a
    // plain clamp, so its result of 0 is checked separately.
    const Case cases[] = {
        {ControllerAxis::LeftX, -0.25f, -0.25f}, {ControllerAxis::LeftX, -3.0f, -1.0f},
        {ControllerAxis::RightY, 2.0f, 1.0f},    {ControllerAxis::LeftTrigger, 0.4f, 0.4f},
        {ControllerAxis::LeftTrigger, -0.5f, 0}, {ControllerAxis::RightTrigger, 7.0f, 1.0f},
        {ControllerAxis::LeftY, nan, 0.0f},
    };
    InputState in;
    in.ConnectController(1);
    for (const auto& c : cases) {
        in.SetControllerAxis(1, c.axis, c.value);
        EXPECT_EQ(in.FindController(1)->Axis(c.axis), c.expected) << static_cast<int>(c.axis) << " " << c.value;
    }
    // Controller 2 was never connected, and events for it must not create it.
    in.SetControllerAxis(2, ControllerAxis::LeftX, 1.0f);
    in.SetControllerButton(2, ControllerButton::A, true);
    EXPECT_EQ(in.FindController(2), nullptr);
}

TEST(InputStateControllers, ButtonsHaveEdgesAndFocusLossReleasesThem) {
    InputState in;
    in.ConnectController(1);
    in.SetControllerButton(1, ControllerButton::Start, true);
    // The reference is held across BeginFrame and ReleaseAll, so both have to update the
    // controller in place. No controller is connected or removed meanwhile.
    const engine::GameController& pad = *in.FindController(1);
    EXPECT_TRUE(pad.Held(ControllerButton::Start));
    EXPECT_TRUE(pad.Pressed(ControllerButton::Start));
    in.BeginFrame();
    EXPECT_TRUE(pad.Held(ControllerButton::Start));
    EXPECT_FALSE(pad.Pressed(ControllerButton::Start));
    in.ReleaseAll();
    EXPECT_FALSE(pad.Held(ControllerButton::Start));
    EXPECT_TRUE(pad.Released(ControllerButton::Start));
}

TEST(InputStateTilt, AbsentUntilSetThenClamped) {
    InputState in;
    EXPECT_FALSE(in.HasTilt());
    // Tilt reads 0 both when level and when absent, so a caller needs HasTilt to tell the two
    // apart.
    EXPECT_EQ(in.Tilt(), 0.0f);
    in.SetTilt(0.3f);
    EXPECT_TRUE(in.HasTilt());
    EXPECT_FLOAT_EQ(in.Tilt(), 0.3f);
    in.SetTilt(-4.0f);
    EXPECT_EQ(in.Tilt(), -1.0f);
    // The value before this was -1, so reading 0 shows that NaN resets the tilt and does not leave
    // the old one in force.
    in.SetTilt(std::nanf(""));
    EXPECT_EQ(in.Tilt(), 0.0f);
    in.ClearTilt();
    EXPECT_FALSE(in.HasTilt());
    EXPECT_EQ(in.Tilt(), 0.0f);
}

}  // namespace
