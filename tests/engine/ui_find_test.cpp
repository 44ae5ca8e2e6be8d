// Finding buttons the way scripts name them, and saying why a tap would not
// press one.
#include "engine/ui/ui_find.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "engine/ui/button.h"
#include "ui_fixture.h"

namespace {

using ::testing::HasSubstr;

// A text to parse and what should come of it; handler and argument are compared only when valid is
// true.
struct CallCase {
    const char* text;
    bool valid;
    const char* handler;
    const char* argument;
};
// The quotes keep the empty text visible in a failure.
void PrintTo(const CallCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class HandlerCallTest : public ::testing::TestWithParam<CallCase> {};

TEST_P(HandlerCallTest, SplitsHandlerAndBoundArgument) {
    const CallCase& c = GetParam();
    const std::optional<engine::HandlerCall> call = engine::ParseHandlerCall(c.text);
    // ASSERT, since reading call below would be undefined if a valid text failed to parse. A text
    // that is rightly refused ends at the return.
    ASSERT_EQ(call.has_value(), c.valid);
    if (!call) return;
    EXPECT_EQ(call->handler, c.handler);
    EXPECT_EQ(call->argument, c.argument);
}

// A bare name and one with empty parentheses both give an empty argument, and a space inside is
// kept. An empty handler name, an unclosed or unopened parenthesis, text after the closing one and
// second or nested pairs give no result.
INSTANTIATE_TEST_SUITE_P(Texts, HandlerCallTest,
                         ::testing::Values(CallCase{"OnPauseClick", true, "OnPauseClick", ""},
                                           CallCase{"OnModesTypeClick(0)", true, "OnModesTypeClick", "0"},
                                           CallCase{"OnETYesNoButtonClick(Yes)", true, "OnETYesNoButtonClick", "Yes"},
                                           CallCase{"OnPauseClick()", true, "OnPauseClick", ""},
                                           CallCase{"OnPick(a b)", true, "OnPick", "a b"}, CallCase{"", false, "", ""},
                                           CallCase{"(0)", false, "", ""},
                                           CallCase{"OnModesTypeClick(0", false, "", ""},
                                           CallCase{"OnModesTypeClick(0)x", false, "", ""},
                                           CallCase{"OnModesTypeClick)", false, "", ""},
                                           CallCase{"On(1)(2)", false, "", ""}, CallCase{"On((1))", false, "", ""}));

class UiFindTest : public test::UiFixture {
public:
    engine::Button& AddButton(const std::string& name, engine::UiVec2 at, const std::string& handler,
                              const std::string& argument, engine::GameObject* parent = nullptr) {
        auto& button = Box(name, at, {200, 100}, parent).Object().AddComponent<engine::Button>();
        // Handler and argument are what the finders match on; the callback notes the button's own
        // name, copied because it runs after this call has returned.
        button.AddClick(handler, argument, [this, name] { clicked += name + ";"; });
        return button;
    }
    // The names of the clicked buttons in click order, each ended by a semicolon, so two clicks on
    // one button differ from one.
    std::string clicked;
};

TEST_F(UiFindTest, FindsByNameOrByHandlerWithItsArgumentAShownOneFirst) {
    auto& hiddenPanel = Box("ModesPanel", {0, 0}, {1920, 1080});
    // Hides ModeGreen through its parent. Made first and with the same handler and argument as
    // GreenAgain, it would win by age if shown buttons did not come first.
    hiddenPanel.Object().SetActive(false);
    auto& hiddenGreen = AddButton("ModeGreen", {0, 200}, "OnModesTypeClick", "0", &hiddenPanel.Object());
    auto& green = AddButton("GreenAgain", {0, 200}, "OnModesTypeClick", "0");
    auto& snow = AddButton("ModeSnow", {0, -200}, "OnModesTypeClick", "1");
    auto& pause = AddButton("PauseButton", {600, 0}, "OnPauseClick", "");

    EXPECT_EQ(engine::FindButtonByNameOrCall(world, "OnModesTypeClick(0)"),
              &green);  // the shown one
    EXPECT_EQ(engine::FindButtonByNameOrCall(world, "OnModesTypeClick(1)"), &snow);
    EXPECT_EQ(engine::FindButtonByNameOrCall(world, "OnModesTypeClick(2)"), nullptr);
    EXPECT_EQ(engine::FindButtonByNameOrCall(world, "OnModesTypeClick"), nullptr) << "the argument is part of it";
    EXPECT_EQ(engine::FindButtonByNameOrCall(world, "OnPauseClick"), &pause);
    EXPECT_EQ(engine::FindButtonByNameOrCall(world, "OnPauseClick(x)"), nullptr);
    EXPECT_EQ(engine::FindButtonByNameOrCall(world, "ModeSnow"), &snow);
    EXPECT_EQ(engine::FindButtonByNameOrCall(world, "ModeGreen"), &hiddenGreen) << "hidden, still found";
    EXPECT_EQ(engine::FindButtonByNameOrCall(world, "ModesPanel"), nullptr) << "no button on it";

    // With no shown match left, the search falls back to the hidden ones.
    green.Object().SetActive(false);
    EXPECT_EQ(engine::FindButtonByNameOrCall(world, "OnModesTypeClick(0)"), &hiddenGreen)
        << "among hidden ones, the first made";
}

// An object named like a handler is found by its name before any handler.
TEST_F(UiFindTest, ANameWinsOverAHandlerOfTheSameSpelling) {
    auto& byHandler = AddButton("Resume", {0, 200}, "OnResumeClick", "");
    auto& byName = AddButton("OnResumeClick", {0, -200}, "Other", "");
    EXPECT_EQ(engine::FindButtonByNameOrCall(world, "OnResumeClick"), &byName);
    // Being shown outranks matching by name: a hidden button of that name loses to a shown one
    // with that handler.
    byName.Object().SetActive(false);
    EXPECT_EQ(engine::FindButtonByNameOrCall(world, "OnResumeClick"), &byHandler) << "a shown one first";
}

struct ProblemCase {
    const char* name;
    std::function<void(UiFindTest&, engine::Button&)> setUp;
    // Matched as a part of the reported text, so a case can give just the words that matter.
    const char* problem;   // "" when the tap presses it
    bool onScreen = true;  // a real pointer can land there (engine::Tap skips that check)
};
void PrintTo(const ProblemCase& c, std::ostream* out) { *out << c.name; }

class TapProblemTest : public UiFindTest, public ::testing::WithParamInterface<ProblemCase> {};

// What TapProblem says agrees with what a tap at TapPoint does.
TEST_P(TapProblemTest, SaysWhyATapAtItsMiddleWouldNotPressIt) {
    const ProblemCase& c = GetParam();
    auto& panel = Place("PausePanel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    engine::Button& resume = AddButton("ResumeButton", {0, 0}, "OnResumeClick", "", &panel.Object());
    // Runs after the button exists, so a case can alter, cover or hide it.
    if (c.setUp) c.setUp(*this, resume);

    const std::string problem = engine::TapProblem(world, resume);
    // HasSubstr would accept any problem when given "", so the empty case needs an exact
    // comparison.
    if (*c.problem == '\0')
        EXPECT_EQ(problem, "");
    else
        EXPECT_THAT(problem, HasSubstr(c.problem));
    if (!c.onScreen) return;
    const std::optional<engine::UiVec2> at = engine::TapPoint(resume);
    // TapPoint may have no point to give. No tap is made then and clicked stays empty, which must
    // go with a reported problem.
    if (at) engine::Tap(world, *at);
    // Both sides must agree: exactly one click on this button and no problem, or a problem and no
    // such click.
    EXPECT_EQ(clicked == "ResumeButton;", problem.empty()) << problem;
}

// The button is 200 by 100 around (960, 540), and its middle is what counts. A 200 wide card
// offset by 50 spans x 910 to 1110 and covers 960; offset by 150 it spans 1010 to 1210 and hides
// just the right end of the button. OffScreen moves the middle to 960 + 3000 = 3960.
const ProblemCase kProblemCases[] = {
    ProblemCase{"Shown", nullptr, ""},
    ProblemCase{"OnItsOwnLabel",
                [](UiFindTest& t, engine::Button& b) {
                    t.Box("Label", {0, 0}, {80, 40}, &b.Object());
                },
                ""},
    ProblemCase{"Hidden", [](UiFindTest&, engine::Button& b) { b.Object().SetActive(false); }, "the button is hidden"},
    ProblemCase{"ItsPanelHidden", [](UiFindTest&, engine::Button& b) { b.Object().Parent()->SetActive(false); },
                "the button is hidden ('PausePanel' is inactive)"},
    ProblemCase{"Disabled", [](UiFindTest&, engine::Button& b) { b.SetEnabled(false); }, "the button is disabled"},
    ProblemCase{"NotInteractable", [](UiFindTest&, engine::Button& b) { b.SetInteractable(false); },
                "the button is not interactable"},
    ProblemCase{"CoveredByALaterSibling",
                [](UiFindTest& t, engine::Button& b) {
                    // Added to the same parent after the button, so it is drawn on top.
                    t.Box("Card", {50, 0}, {200, 200}, b.Object().Parent());
                },
                "the button is covered by 'Canvas/PausePanel/Card'"},
    ProblemCase{"CoveredOnlyAwayFromItsMiddle",
                [](UiFindTest& t, engine::Button& b) {
                    t.Box("Card", {150, 0}, {200, 200}, b.Object().Parent());
                },
                ""},
    ProblemCase{"CoveredByAHigherCanvas",
                [](UiFindTest& t, engine::Button&) {
                    auto& popup = engine::CreateCanvas(t.world, "AdMayAppearPanel");
                    // Puts the popup above the fixture's canvas; its half-transparent backdrop
                    // still takes the tap.
                    popup.sortOrder = 20000;
                    t.Box("Backdrop", {0, 0}, {1920, 1080}, &popup.Object(), {0, 0, 0, 0.5f});
                },
                "the button is covered by 'AdMayAppearPanel/Backdrop'"},
    ProblemCase{"UnderACoverThatTakesNoTaps",
                [](UiFindTest& t, engine::Button& b) {
                    t.Box("Glow", {0, 0}, {400, 400}, b.Object().Parent()).raycastTarget = false;
                },
                ""},
    ProblemCase{"OffScreen",
                [](UiFindTest&, engine::Button& b) {
                    b.Object().GetComponent<engine::RectTransform>()->anchoredPosition = {3000, 0};
                },
                "its middle (3960, 540) is off the screen", false},
    ProblemCase{"NothingToHit", [](UiFindTest&, engine::Button& b) { b.TargetGraphic()->raycastTarget = false; },
     "nothing takes a tap at its middle (960, 540)"},
};
// No name function is passed, so GoogleTest numbers these tests; PrintTo supplies the case's name
// in the output.
INSTANTIATE_TEST_SUITE_P(Cases, TapProblemTest, ::testing::ValuesIn(kProblemCases));

TEST_F(UiFindTest, PathsRunFromTheRoot) {
    auto& panel = Box("PlayPanel", {0, 0}, {400, 400});
    auto& pause = Box("PauseButton", {0, 0}, {100, 100}, &panel.Object());
    // Names are joined from the root object down, and a root's path is its bare name.
    EXPECT_EQ(engine::ObjectPath(pause.Object()), "Canvas/PlayPanel/PauseButton");
    EXPECT_EQ(engine::ObjectPath(canvas->Object()), "Canvas");
}

}  // namespace
