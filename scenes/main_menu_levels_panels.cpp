// The mode panel (three mode cards with a little picture of each world, their glows and
// completed-of-total texts, and the next button) and the three level panels of 15 buttons each.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/procedural_textures.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/menus/main_menu.h"
#include "game/ui/ui_action_manager.h"
#include "scenes/main_menu_panel_kit.h"
#include "scenes/main_menu_panels.h"
#include "scenes/main_menu_shell.h"
#include "scenes/play_screen_parts.h"

namespace scenes::main_menu {
namespace {

using engine::GameObject;
using engine::UiColor;
using engine::UiVec2;
using play_screen::Label;
using play_screen::Place;
using play_screen::Plate;

// Drives both the number of buttons per level panel and the "0/15" text on a mode card.
// BuildLevelPanel writes its row count as a literal 3, which is 15 / 5, so a change here or to
// kColumns must be carried over there.
constexpr int kLevelsPerMode = 15;
constexpr int kColumns = 5;
constexpr UiVec2 kModeCard{500, 640};
constexpr UiVec2 kPicture{452, 330};
constexpr UiVec2 kLevelButton{272, 214};
constexpr float kLevelGap = 44.0f;

// A level button looks locked (dimmed, with a padlock) while its Button is disabled: the menu
// only enables the Button of an open level, and the look follows.
class LockedLook : public engine::Component {
public:
    // Both references are filled in by LevelButton after the component is added; until then
    // Refresh finds one of them empty and does nothing.
    engine::Ref<engine::Button> button;
    engine::Ref<engine::GameObject> cover;

protected:
    void OnEnabled() override { Refresh(); }
    // Polled on each update, so code that opens or locks a level needs only to switch the Button
    // and never has to touch the cover.
    void OnUpdate() override { Refresh(); }

private:
    void Refresh() {
        const engine::Button* b = button.Get();
        engine::GameObject* c = cover.Get();
        // The cover must be active exactly when the Button is disabled, so equal flags mean the
        // look is out of date. With the Button just enabled and the cover still showing, both are
        // true and the cover is hidden; on the next update they differ and SetActive is not called
        // again.
        if (b && c && c->ActiveSelf() == b->IsEnabled()) c->SetActive(!b->IsEnabled());
    }
};

// How one mode looks on the menu.
struct ModeLook {
    const char* name;       // "Green": the panel is GreenLevelsPanel, the handler OnGreenLevelButtonClick
    const char* title;      // on its card
    const char* subtitle;
    UiColor card;           // the card and the level buttons
    UiColor sky;
    UiColor ground;         // tint of the ground texture
};

// The index is the mode number used throughout: 0 green, 1 snow, 2 city. The branches in Picture
// and BuildLevelPanel and the argument given to OnModesTypeClick rely on this order, so reordering
// the rows means changing those too.
const ModeLook kLooks[] = {
    {"Green", "GREEN", "Country roads", {0.16f, 0.5f, 0.26f, 1}, {0.45f, 0.72f, 0.95f, 1}, {0.8f, 1.0f, 0.75f, 1}},
    {"Snow", "SNOW", "Icy mountain passes", {0.2f, 0.42f, 0.68f, 1}, {0.74f, 0.82f, 0.9f, 1}, {1, 1, 1, 1}},
    {"City", "CITY", "Busy streets, traffic", {0.72f, 0.36f, 0.12f, 1}, {0.98f, 0.74f, 0.48f, 1}, {0.9f, 0.88f, 0.85f, 1}},
};

// Leaving out the pivot centres the widget on its position; widgets placed against an edge or
// corner pass a pivot equal to their anchor, so the position becomes the margin from that edge.
Place At(UiVec2 anchor, UiVec2 position, UiVec2 size, UiVec2 pivot = {0.5f, 0.5f}) { return {anchor, position, size, pivot}; }

// Shapes in a picture, positions from its bottom-left corner.
void Shape(engine::World& world, GameObject& picture, const std::string& name, UiVec2 position, UiVec2 size,
           UiColor colour, std::shared_ptr<engine::Texture> texture = nullptr) {
    auto& rect = Plate(world, name, picture, At({0, 0}, position, size, {0, 0}), colour, std::move(texture));
    // The shapes lie over a card that is itself a button, so they must not catch the taps meant
    // for it.
    rect.Object().GetComponent<engine::Image>()->raycastTarget = false;
}

// All parts scale with `size`, which is also the crown's diameter. The trunk is centred (0.42 +
// 0.16 / 2 = 0.5) and rises to 0.45 of the size while the crown starts at 0.3, so the two overlap
// without a gap. The whole tree is 1.3 sizes tall.
void Tree(engine::World& world, GameObject& picture, const std::string& name, float x, float y, float size) {
    Shape(world, picture, name + "Trunk", {x + size * 0.42f, y}, {size * 0.16f, size * 0.45f}, {0.4f, 0.26f, 0.14f, 1});
    Shape(world, picture, name + "Crown", {x, y + size * 0.3f}, {size, size}, {0.12f, 0.45f, 0.18f, 1},
          play_screen::DiscTexture());
}

void Pine(engine::World& world, GameObject& picture, const std::string& name, float x, float y, float size) {
    Shape(world, picture, name + "Trunk", {x + size * 0.44f, y}, {size * 0.12f, size * 0.3f}, {0.35f, 0.24f, 0.16f, 1});
    for (int tier = 0; tier < 3; ++tier) {
        // Tiers narrow upwards to 1, 0.72 and 0.44 of the size. Their bottoms step by 0.3, which
        // is also a tier's height, so they stack edge to edge: for size 100 they start at 22, 52
        // and 82 and the tip is at 112.
        const float w = size * (1.0f - 0.28f * static_cast<float>(tier));
        const float ty = y + size * (0.22f + 0.3f * static_cast<float>(tier));
        Shape(world, picture, name + "Tier" + std::to_string(tier), {x + (size - w) * 0.5f, ty}, {w, size * 0.3f},
              {0.1f, 0.32f, 0.26f, 1}, RoundedTexture(32, 10, 4));
        // A strip of snow 70% as wide as its tier, centred, its top flush with the tier's top:
        // 0.22 + 0.08 = 0.3.
        Shape(world, picture, name + "Snow" + std::to_string(tier), {x + (size - w * 0.7f) * 0.5f, ty + size * 0.22f},
              {w * 0.7f, size * 0.08f}, {0.96f, 0.98f, 1, 1}, RoundedTexture(32, 4, 2));
    }
}

// The picture of a mode's world: sky, ground, a road with its centre line and scenery.
void Picture(engine::World& world, GameObject& card, int mode) {
    // Shapes are created from back to front. The hills, peaks and towers start below y = 104, the
    // ground's top edge, so the ground made after them hides their lower edges and no sky shows
    // between.
    const ModeLook& look = kLooks[mode];
    auto& frame = RoundedPlate(world, "Picture", card, At({0.5f, 1}, {0, -24}, kPicture, {0.5f, 1}), look.sky, 22);
    frame.Object().GetComponent<engine::Image>()->raycastTarget = false;
    GameObject& p = frame.Object();
    const float w = kPicture.x;
    if (mode == 0) {
        Shape(world, p, "Sun", {w - 110, 220}, {76, 76}, {1.0f, 0.9f, 0.4f, 1}, play_screen::DiscTexture());
        Shape(world, p, "HillFar", {0, 96}, {280, 120}, {0.36f, 0.62f, 0.3f, 1}, DomeTexture());
        Shape(world, p, "HillNear", {170, 96}, {282, 96}, {0.3f, 0.56f, 0.26f, 1}, DomeTexture());
    } else if (mode == 1) {
        // Two mountains with snow caps: a cap is a smaller peak sharing the apex.
        Shape(world, p, "Peak", {20, 96}, {260, 200}, {0.5f, 0.58f, 0.7f, 1}, PeakTexture());
        // The cap is the peak at half scale, so the slopes line up: both have their middle at x =
        // 150 (20 + 130, 85 + 65) and their top at y = 296. The far peak does the same at 0.4
        // scale, with x = 332 and y = 256.
        Shape(world, p, "PeakSnow", {85, 196}, {130, 100}, {0.97f, 0.98f, 1, 1}, PeakTexture());
        Shape(world, p, "PeakFar", {222, 96}, {220, 160}, {0.6f, 0.68f, 0.8f, 1}, PeakTexture());
        Shape(world, p, "PeakFarSnow", {288, 192}, {88, 64}, {0.97f, 0.98f, 1, 1}, PeakTexture());
    } else {
        // Six towers 66 wide, one every 74 units, run from x = 8 to 444 of the picture's 452. The
        // tallest ends at 80 + 240 = 320, inside the height of 330.
        const float heights[] = {180, 230, 150, 240, 200, 140};
        for (int i = 0; i < 6; ++i)
            Shape(world, p, "Tower" + std::to_string(i), {8.0f + 74.0f * static_cast<float>(i), 80}, {66, heights[i]},
                  {0.55f + 0.05f * static_cast<float>(i % 3), 0.5f, 0.5f, 1}, engine::textures::Facade());
    }
    auto groundTexture = mode == 0 ? engine::textures::Grass() : (mode == 1 ? engine::textures::Snow() : engine::textures::Pavement());
    Shape(world, p, "Ground", {0, 0}, {w, 104}, look.ground, groundTexture);
    // The road spans y = 26 to 72, so its middle is 49; the dashes, 6 high from y = 46, are
    // centred on it. Moving the road means moving the dashes, the bus and its wheels as well.
    Shape(world, p, "Road", {0, 26}, {w, 46}, mode == 1 ? UiColor{0.62f, 0.66f, 0.72f, 1} : UiColor{0.24f, 0.25f, 0.28f, 1});
    for (int dash = 0; dash < 6; ++dash)
        Shape(world, p, "Dash" + std::to_string(dash), {20.0f + 78.0f * static_cast<float>(dash), 46}, {40, 6},
              {0.96f, 0.94f, 0.82f, 1});
    if (mode == 0) {
        Tree(world, p, "TreeA", 30, 96, 70);
        Tree(world, p, "TreeB", 350, 92, 84);
    } else if (mode == 1) {
        Pine(world, p, "PineA", 24, 94, 92);
        Pine(world, p, "PineB", 330, 94, 104);
        // A fixed scatter without random numbers: flake * 7 % 8 gives 0, 7, 6, 5, 4, 3, 2, 1, 0,
        // so the first flake is at height 140, the second jumps to 280 and the rest step down by
        // 20 back to 140.
        for (int flake = 0; flake < 9; ++flake)
            Shape(world, p, "Flake" + std::to_string(flake),
                  {30.0f + 47.0f * static_cast<float>(flake), 140.0f + 20.0f * static_cast<float>((flake * 7) % 8)},
                  {12, 12}, {1, 1, 1, 0.9f}, play_screen::DiscTexture());
    }
    // A small bus on the road, the same in every world.
    Shape(world, p, "Bus", {150, 44}, {150, 62}, {0.96f, 0.7f, 0.12f, 1}, RoundedTexture(40, 16, 4));
    for (int window = 0; window < 4; ++window)
        Shape(world, p, "BusWindow" + std::to_string(window), {160.0f + 32.0f * static_cast<float>(window), 78}, {24, 20},
              {0.25f, 0.4f, 0.55f, 1});
    // Made after the body so that the wheels lie over its lower edge: they span y = 34 to 60 and
    // the body starts at 44. Each wheel's middle is 29 units in from its end of the bus.
    Shape(world, p, "BusWheelA", {166, 34}, {26, 26}, {0.1f, 0.1f, 0.1f, 1}, play_screen::DiscTexture());
    Shape(world, p, "BusWheelB", {258, 34}, {26, 26}, {0.1f, 0.1f, 0.1f, 1}, play_screen::DiscTexture());
}

// Builds one card as a single large button that reports its mode number as text. The caption is
// left empty because the title, subtitle and count are placed by hand below the picture.
GameObject& ModeCard(engine::World& world, GameObject& panel, game::MainMenu& menu, int mode, float x) {
    const ModeLook& look = kLooks[mode];
    engine::Button& button = MenuButton(world, panel, menu, "OnModesTypeClick", std::to_string(mode),
                                        At({0.5f, 0.5f}, {x, -10}, kModeCard), look.card, "");
    GameObject& card = button.Object();
    FrameGlow(world, "Glow", card, play_screen::kAccent, 16);
    Picture(world, card, mode);
    // Offsets are measured down from the card's top: the picture ends at 354, the title takes 372
    // to 462 and the subtitle 464 to 514. The pill, placed from the bottom, starts at 526, so only
    // 12 units are spare.
    auto& title = play_screen::Rect(world, "Title", card, At({0.5f, 1}, {0, -372}, {440, 90}, {0.5f, 1}));
    Label(world, "TitleText", title.Object(), look.title, 72).bold = true;
    auto& subtitle = play_screen::Rect(world, "Subtitle", card, At({0.5f, 1}, {0, -464}, {440, 50}, {0.5f, 1}));
    Label(world, "SubtitleText", subtitle.Object(), look.subtitle, 34, engine::TextAnchor::MiddleCenter, kTextDim);
    // The completed-of-total count on a dark pill with a star.
    auto& pill = RoundedPlate(world, "Progress", card, At({0.5f, 0}, {0, 30}, {300, 84}, {0.5f, 0}),
                              {0, 0, 0, 0.35f}, 40);
    pill.Object().GetComponent<engine::Image>()->raycastTarget = false;
    // The star ends 68 units left of the card's middle and the count's box starts 59 left of it,
    // so the two stay apart on the pill.
    auto& star = Plate(world, "ProgressStar", pill.Object(), At({0, 0.5f}, {26, 0}, {56, 56}, {0, 0.5f}),
                       play_screen::kAccent, StarTexture());
    star.Object().GetComponent<engine::Image>()->raycastTarget = false;
    // A child of the card itself, where the menu looks for it; it stands on the pill.
    PlacedText(world, "TotalLevelsCompletedText", card, At({0.5f, 0}, {36, 30}, {190, 84}, {0.5f, 0}),
               "0/" + std::to_string(kLevelsPerMode), 48)
        .bold = true;
    return card;
}

void BuildModePanel(engine::World& world, GameObject& canvas, game::MainMenu& menu) {
    GameObject& panel = ScreenPanel(world, "ModeSelectionPanel", canvas, menu, "SELECT MODE", "ModeSelection");
    menu.ModeSelectionPanel = engine::RefTo(&panel);
    // Cleared first so that the position in the list equals the mode number, even if the list
    // already held entries.
    menu.Modes.clear();
    for (int mode = 0; mode < 3; ++mode)
        menu.Modes.push_back(engine::RefTo(&ModeCard(world, panel, menu, mode, -560.0f + 560.0f * static_cast<float>(mode))));
    engine::Button& next = MenuButton(world, panel, menu, "OnModesSelectionPlayClick", "",
                                      At({1, 0}, {-60, 40}, {380, 130}, {1, 0}), play_screen::kGreen, "NEXT", 60);
    next.Object().SetName("NextButtonOnModeSelection");
    next.SetInteractable(false);  // until a mode is chosen
    // A gentler wobble than the home panel's play button has; the duration is left at the
    // component's default.
    auto& pulse = next.Object().AddComponent<game::UIActionManager>();
    pulse.actionType = game::ActionType::SHAKESCALE;
    pulse.Strength = 0.04f;
    pulse.Vibrato = 4;
    menu.NextButtonOnModeSelection = engine::RefTo(&next);
    auto& hint = play_screen::Rect(world, "ModeHint", panel, At({0.5f, 0}, {0, 60}, {900, 90}, {0.5f, 0}));
    Label(world, "ModeHintText", hint.Object(), "Pick a world, then tap NEXT", 40, engine::TextAnchor::MiddleCenter,
          kTextDim);
}

// `level` counts from 1, both on the button and in the handler's argument. The order of creation
// matters: the lock cover comes after the number, status and stars so that it lies over them.
GameObject& LevelButton(engine::World& world, GameObject& grid, game::MainMenu& menu, int mode, int level) {
    const ModeLook& look = kLooks[mode];
    // Level 8, for example, gives column 7 % 5 = 2 and row 7 / 5 = 1, so it stands at (632, -258)
    // from the grid's top-left corner; y is negative because rows go downwards.
    const int column = (level - 1) % kColumns, row = (level - 1) / kColumns;
    const UiVec2 position{static_cast<float>(column) * (kLevelButton.x + kLevelGap),
                          -static_cast<float>(row) * (kLevelButton.y + kLevelGap)};
    // The handler's name is put together from the mode's name, as in "OnSnowLevelButtonClick", so
    // renaming a ModeLook also changes which handler is asked for here and for the locked cover.
    engine::Button& button = MenuButton(world, grid, menu, std::string("On") + look.name + "LevelButtonClick",
                                        std::to_string(level), At({0, 1}, position, kLevelButton, {0, 1}), look.card, "");
    GameObject& object = button.Object();
    FrameGlow(world, "Glow", object, play_screen::kAccent, 12);
    auto& number = play_screen::Rect(world, "Number", object, At({0.5f, 1}, {0, -14}, {240, 120}, {0.5f, 1}));
    Label(world, "NumberText", number.Object(), std::to_string(level), 96).bold = true;
    PlacedText(world, "LevelStatus", object, At({0.5f, 0}, {0, 18}, {240, 64}, {0.5f, 0}), "Locked", 40, kTextDim);
    auto& stars = play_screen::Rect(world, "Stars", object, At({0.5f, 0}, {0, 16}, {210, 66}, {0.5f, 0}));
    // Three stars 70 units apart, the middle one raised by 6; they are named Star1 to Star3,
    // counting from 1.
    for (int s = 0; s < 3; ++s) {
        auto& star = Plate(world, "Star" + std::to_string(s + 1), stars.Object(),
                           At({0.5f, 0.5f}, {-70.0f + 70.0f * static_cast<float>(s), s == 1 ? 6.0f : 0.0f}, {62, 62}),
                           play_screen::kAccent, StarTexture());
        star.Object().GetComponent<engine::Image>()->raycastTarget = false;
    }
    // The stars take the same strip at the button's bottom as the "LevelStatus" text, so they
    // start hidden while the text reads "Locked".
    stars.Object().SetActive(false);
    auto& cover = RoundedPlate(world, "LockCover", object, At({0.5f, 0.5f}, {0, 0}, kLevelButton), {0.03f, 0.05f, 0.1f, 0.62f}, 28);
    // The cover takes the taps of a locked level and says which level opens it.
    auto& sayLocked = cover.Object().AddComponent<engine::Button>();
    // The same tint pressed or not, so a tap on a locked level does not make the cover look like a
    // working button.
    sayLocked.pressedTint = sayLocked.normalTint;
    Bind(sayLocked, menu, std::string("OnLocked") + look.name + "LevelClick", std::to_string(level));
    auto& lock = Plate(world, "Padlock", cover.Object(), At({1, 1}, {-12, -12}, {48, 48}, {1, 1}), {0.85f, 0.88f, 0.94f, 1},
                       LockTexture());
    lock.Object().GetComponent<engine::Image>()->raycastTarget = false;
    // Placed on the level button's own object and not on the cover, because it has to keep running
    // while the cover is hidden in order to show it again.
    auto& locked = object.AddComponent<LockedLook>();
    locked.button = engine::RefTo(&button);
    locked.cover = engine::RefTo(&cover.Object());
    // This is the flag LockedLook reads, so the button starts out in agreement with its visible
    // cover and its "Locked" text. The cover's own Button is a separate one and stays enabled to
    // answer taps.
    button.SetEnabled(false);  // locked until the menu reads the level's status
    return object;
}

void BuildLevelPanel(engine::World& world, GameObject& canvas, game::MainMenu& menu, int mode) {
    const ModeLook& look = kLooks[mode];
    GameObject& panel = ScreenPanel(world, std::string(look.name) + "LevelsPanel", canvas, menu,
                                    std::string(look.title) + "  ·  SELECT LEVEL", "Levels");
    // Five columns of 272 with four gaps of 44 make 1536; three rows of 214 with two gaps make
    // 730. The grid is centred by this size, so a wrong count would shift the buttons off centre.
    const float width = kColumns * kLevelButton.x + (kColumns - 1) * kLevelGap;
    const float height = 3 * kLevelButton.y + 2 * kLevelGap;
    auto& grid = play_screen::Rect(world, "LevelGrid", panel, At({0.5f, 0.5f}, {0, -60}, {width, height}));
    // A reference to the menu's own list, so clearing and filling it changes the menu directly.
    // Level n ends up at index n - 1.
    auto& buttons = mode == 0 ? menu.GreenLevels : (mode == 1 ? menu.SnowLevels : menu.CityLevels);
    buttons.clear();
    for (int level = 1; level <= kLevelsPerMode; ++level)
        buttons.push_back(engine::RefTo(&LevelButton(world, grid.Object(), menu, mode, level)));
    auto& field = mode == 0 ? menu.GreenLevelsPanel : (mode == 1 ? menu.SnowLevelsPanel : menu.CityLevelsPanel);
    field = engine::RefTo(&panel);
}

}  // namespace

// Fills the menu's references to the mode panel, its cards and next button, then to each mode's
// level panel and buttons. The menu must outlive these widgets' handlers, which are bound to it.
void BuildModeAndLevelPanels(engine::World& world, engine::GameObject& canvas, game::MainMenu& menu) {
    BuildModePanel(world, canvas, menu);
    for (int mode = 0; mode < 3; ++mode) BuildLevelPanel(world, canvas, menu, mode);
}

}  // namespace scenes::main_menu
