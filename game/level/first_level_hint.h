#pragma once
// The one-time card of the first level of each mode: how the player's controls drive the bus and
// how a stop works. It shows as the loading cover lifts on level 1 of a mode whose hint the store
// does not yet remember, writes "Hint.<Mode>" = 1 at once (it is never shown for that mode
// again), and holds the level still (time scale 0) until its button dismisses it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/level/level_definition.h"

namespace engine {
class Text;
}

namespace game {

class FirstLevelHint : public engine::Component {
public:
    // The name its dismiss button's click entry carries (scripts tap it by that name).
    static constexpr const char* kDismissHandler = "OnHintDismissClick";
    // Lines of the card.
    static constexpr size_t kLineCount = 5;

    FirstLevelHint();

    engine::Ref<engine::GameObject> Panel;         // the modal card, hidden at first
    engine::Ref<engine::GameObject> LoadingPanel;  // the card's moment: when this cover lifts
    std::vector<engine::Ref<engine::Text>> Lines;  // filled when the card shows

    // The card's button: hides the card and lets the level run.
    void OnHintDismissClick();
    bool IsShowing() const;

    // The store key that remembers a mode's hint: "Hint.Green", "Hint.Snow", "Hint.City".
    static std::string StoreKey(LevelMode mode);
    // The card's lines for a mode and a stored control type (0 touch buttons, 1 steering wheel,
    // 2 tilt; any other reads as the wheel) and the key names of gas, brake, left, right, door.
    static std::vector<std::string> HintLines(LevelMode mode, int32_t controlType, const std::vector<std::string>& keys);

    // Sets `text` to `fontSize`, then shrinks it 2 units at a time (to 24 at least) until it keeps
    // to one line: long key names must not push a line onto the next one.
    static void FitOnOneLine(engine::Text& text, float fontSize);

protected:
    void OnUpdate() override;

private:
    // Shows the card when this is the first level of a mode not hinted before.
    void Decide();

    bool sawCover_ = false;
    bool decided_ = false;
};

}  // namespace game
