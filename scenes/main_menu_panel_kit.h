#pragma once
// Pieces the main menu's selection, settings and reward panels share: rounded plates and frames,
// the star and tick pictures, full-screen panel roots with a title bar, and buttons bound to the
// menu by handler. Sizes and positions in reference canvas units (1920×1080, y up).
#include <memory>
#include <string>

#include "engine/ui/ui_color.h"
#include "scenes/play_screen_parts.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
class Texture;
class World;
}  // namespace engine

namespace game {
class MainMenu;
}

namespace scenes::main_menu {

inline constexpr engine::UiColor kPanelBackdrop{0.04f, 0.07f, 0.13f, 0.9f};
inline constexpr engine::UiColor kOptionColour{0.2f, 0.25f, 0.33f, 1.0f};
inline constexpr engine::UiColor kChosenColour{0.13f, 0.62f, 0.28f, 1.0f};
inline constexpr engine::UiColor kTextDim{0.78f, 0.82f, 0.88f, 1.0f};

// A white rounded rectangle of `width`×`height` texels with corners of `radius` texels and a
// one-texel soft edge; shared per size (made once, a few ms at most).
std::shared_ptr<engine::Texture> RoundedTexture(int width, int height, int radius);
// The same outline only, `thickness` texels wide, for highlights around a rounded plate.
std::shared_ptr<engine::Texture> RoundedFrameTexture(int width, int height, int radius, int thickness);
// A five-pointed white star (shared, made once).
std::shared_ptr<engine::Texture> StarTexture();
// A white tick mark (shared, made once).
std::shared_ptr<engine::Texture> TickTexture();
// A white padlock (shared, made once).
std::shared_ptr<engine::Texture> LockTexture();
// A white dome, the upper half of an ellipse standing on the texture's bottom edge: hills.
std::shared_ptr<engine::Texture> DomeTexture();
// A white triangle with its apex at the top middle: mountains (shared, made once).
std::shared_ptr<engine::Texture> PeakTexture();

// A rounded plate of `colour` at `place`: the texture is made at a quarter of the plate's size,
// so its corners stay round.
engine::RectTransform& RoundedPlate(engine::World& world, const std::string& name, engine::GameObject& parent,
                                    play_screen::Place place, engine::UiColor colour, float radius = 28.0f);
// A hidden highlight frame around its parent's rect, `margin` beyond each edge.
engine::GameObject& FrameGlow(engine::World& world, const std::string& name, engine::GameObject& parent,
                              engine::UiColor colour = play_screen::kAccent, float margin = 14.0f);
// A rounded button bound to `handler(argument)` of the menu, named after the call, with a bold
// caption (none when empty). The caption is created last, so children added later draw over it.
engine::Button& MenuButton(engine::World& world, engine::GameObject& parent, game::MainMenu& menu,
                           const std::string& handler, const std::string& argument, play_screen::Place place,
                           engine::UiColor colour, const std::string& caption, float fontSize = 48.0f);
// A text on its own rect at `place`, not hit by taps: the object a script or the menu finds by
// `name` among its parent's children.
engine::Text& PlacedText(engine::World& world, const std::string& name, engine::GameObject& parent,
                         play_screen::Place place, const std::string& text, float fontSize,
                         engine::UiColor colour = engine::UiColor::White());
// "Handler(argument)", or "Handler" without one: how scripts name a bound button.
std::string CallName(const std::string& handler, const std::string& argument);
// A hidden full-screen panel that takes every tap aimed under it, with a title at its top and a
// back button in its top-left corner bound to OnBackClick(backFrom).
engine::GameObject& ScreenPanel(engine::World& world, const std::string& name, engine::GameObject& canvas,
                                game::MainMenu& menu, const std::string& title, const std::string& backFrom);

}  // namespace scenes::main_menu
