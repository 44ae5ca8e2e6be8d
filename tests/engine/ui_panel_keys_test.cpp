// Escape and Enter over stacked panels: the top shown layer's back and default buttons, a layer
// without buttons that takes the key, and buttons that cannot be pressed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input_state.h"
#include "engine/ui/button.h"
#include "engine/ui/panel_keys.h"
#include "ui_fixture.h"

namespace {

// Three panels that each cover the whole canvas, with only Home shown at the start. Tests show the
// others, press keys and compare the recorded clicks.
class PanelKeysTest : public test::UiFixture {
protected:
    engine::InputState input;
    // Filled by the click handlers in the order they run, so a comparison also proves the order.
    std::vector<std::string> clicks;
    engine::PanelKeys* keys = nullptr;
    engine::GameObject* home = nullptr;
    engine::GameObject* dialog = nullptr;
    engine::GameObject* cover = nullptr;

    PanelKeysTest() {
        world.ProvideService(&input);
        home = &Panel("Home");
        dialog = &Panel("Dialog");
        cover = &Panel("Cover");
        AddButton(*home, "OnExitButtonClick", "");
        AddButton(*home, "OnPlayClick", "");
        AddButton(*dialog, "OnYesNo", "No");
        AddButton(*dialog, "OnYesNo", "Yes");
        dialog->SetActive(false);
        cover->SetActive(false);
        keys = &world.CreateObject("Keys").AddComponent<engine::PanelKeys>();
        // The list runs from the top layer down, and the first shown one gets the key. Each entry
        // names its back button, then its confirm button; a handler with an argument is written
        // with it in brackets, and an empty name means no button.
        keys->layers = {{engine::RefTo(cover), "", ""},
                        {engine::RefTo(dialog), "OnYesNo(No)", "OnYesNo(Yes)"},
                        {engine::RefTo(home), "OnExitButtonClick", "OnPlayClick"}};
        world.Step(test::kFrame);
    }
    // Anchors from 0 to 1 with no size delta stretch the panel over its parent.
    engine::GameObject& Panel(const std::string& name) {
        return Place(name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}).Object();
    }
    engine::Button& AddButton(engine::GameObject& panel, const std::string& handler, const std::string& argument) {
        auto& button = Box(handler + argument, {0, 0}, {100, 100}, &panel).Object().AddComponent<engine::Button>();
        // The strings are captured by value because the handler outlives this call. A click is
        // recorded as "OnYesNo(No)", or "OnPlayClick()" without an argument.
        button.AddClick(handler, argument, [this, handler, argument] { clicks.push_back(handler + "(" + argument + ")"); });
        return button;
    }
    // Runs one frame with the key going down and one with it going up, so that a later call with
    // the same key is a new press.
    void Press(engine::Key key) {
        input.BeginFrame();
        input.SetKey(key, true);
        world.Step(test::kFrame);
        input.BeginFrame();
        input.SetKey(key, false);
        world.Step(test::kFrame);
    }
};

TEST_F(PanelKeysTest, KeysPressTheButtonsOfTheTopShownLayer) {
    Press(engine::Key::Enter);
    Press(engine::Key::Escape);
    dialog->SetActive(true);
    Press(engine::Key::Enter);
    Press(engine::Key::Escape);
    EXPECT_EQ(clicks, (std::vector<std::string>{"OnPlayClick()", "OnExitButtonClick()", "OnYesNo(Yes)", "OnYesNo(No)"}));
}

// Dialog is shown beneath Cover and has both buttons, yet neither may be clicked: the search ends
// at the top shown layer even if that has nothing to press.
TEST_F(PanelKeysTest, ALayerWithoutButtonsTakesTheKeys) {
    dialog->SetActive(true);
    cover->SetActive(true);
    Press(engine::Key::Escape);
    Press(engine::Key::Enter);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(keys->BackButton(), nullptr);
}

TEST_F(PanelKeysTest, HiddenDisabledAndNotInteractableButtonsAreNotPressed) {
    dialog->SetActive(true);
    // Looked up while the button can still be found; the pointer then serves to switch it through
    // its states.
    engine::Button* yes = engine::FindShownButtonBelow(*dialog, "OnYesNo(Yes)");
    ASSERT_NE(yes, nullptr);
    yes->SetInteractable(false);
    Press(engine::Key::Enter);
    // Each obstacle is removed before the next is set, so every press tests one cause alone.
    yes->SetInteractable(true);
    yes->SetEnabled(false);
    EXPECT_EQ(keys->ConfirmButton(), nullptr);
    Press(engine::Key::Enter);
    yes->SetEnabled(true);
    yes->Object().SetActive(false);
    Press(engine::Key::Enter);
    // Home's play button is absent too: a blocked confirm button does not pass the key down to the
    // layer below.
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(engine::FindShownButtonBelow(*dialog, "OnYesNo("), nullptr) << "not a handler call";
}

TEST_F(PanelKeysTest, OneKeyPressesOneButtonEvenWhenItOpensALayer) {
    // The exit button opens the dialog in the same frame; Escape does not go on to close it.
    engine::Button* exit = engine::FindShownButtonBelow(*home, "OnExitButtonClick");
    ASSERT_NE(exit, nullptr);
    // This handler is added beside the recording one, and both run on the click. Had the key gone
    // on to the dialog, "OnYesNo(No)" would follow in the list.
    exit->AddClick([this] { dialog->SetActive(true); });
    Press(engine::Key::Escape);
    EXPECT_TRUE(dialog->ActiveSelf());
    EXPECT_EQ(clicks, (std::vector<std::string>{"OnExitButtonClick()"}));
}

}  // namespace
