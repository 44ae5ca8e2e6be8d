#pragma once
// The building blocks of the play screen: plates, labels, buttons, modal backdrops and the
// reference rects of the right-handed layout. Positions and sizes in reference canvas units.
#include <memory>
#include <string>

#include "engine/ui/rect_transform.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_color.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Texture;
class World;
}  // namespace engine

namespace scenes::play_screen {

// The screen's colours.
inline constexpr engine::UiColor kCardColour{0.07f, 0.1f, 0.16f, 0.95f};
inline constexpr engine::UiColor kPlateColour{0.05f, 0.08f, 0.12f, 0.75f};
inline constexpr engine::UiColor kBackdropColour{0.0f, 0.0f, 0.0f, 0.6f};
inline constexpr engine::UiColor kAccent{1.0f, 0.78f, 0.18f, 1.0f};
inline constexpr engine::UiColor kGreen{0.13f, 0.62f, 0.28f, 1.0f};
inline constexpr engine::UiColor kRed{0.78f, 0.2f, 0.18f, 1.0f};
inline constexpr engine::UiColor kBlue{0.16f, 0.38f, 0.7f, 1.0f};
inline constexpr engine::UiColor kGrey{0.22f, 0.26f, 0.32f, 0.92f};
inline constexpr engine::UiColor kGlow{1.0f, 0.85f, 0.3f, 0.9f};

// The smallest side of a button a thumb hits surely.
inline constexpr float kThumbSize = 140.0f;

// Where a rect sits: anchors and pivot at one point of the parent, the pivot `position` away.
struct Place {
    engine::UiVec2 anchor{0.5f, 0.5f};
    engine::UiVec2 position{};
    engine::UiVec2 size{100, 100};
    engine::UiVec2 pivot{0.5f, 0.5f};
};

// An invisible rect at `place` (no graphic: it takes no taps).
engine::RectTransform& Rect(engine::World& world, const std::string& name, engine::GameObject& parent, Place place);
// A rect with a plain or textured image of `colour`.
engine::RectTransform& Plate(engine::World& world, const std::string& name, engine::GameObject& parent, Place place,
                             engine::UiColor colour, std::shared_ptr<engine::Texture> texture = nullptr);
// A label filling its parent, not hit by taps.
engine::Text& Label(engine::World& world, const std::string& name, engine::GameObject& parent, const std::string& text,
                    float fontSize, engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter,
                    engine::UiColor colour = engine::UiColor::White());
// A button: a plate with a Button tinting it and a bold caption (none when empty).
engine::Button& MakeButton(engine::World& world, const std::string& name, engine::GameObject& parent, Place place,
                           engine::UiColor colour, const std::string& caption, float fontSize = 48.0f,
                           std::shared_ptr<engine::Texture> texture = nullptr);
// A hidden glow ring drawn behind the parent's caption, filling the parent and a little more.
engine::GameObject& Glow(engine::World& world, const std::string& name, engine::GameObject& parent);
// A hidden full-screen panel whose dim backdrop takes every tap aimed at what lies under it.
engine::GameObject& ModalPanel(engine::World& world, const std::string& name, engine::GameObject& parent);
// A centred card of `size` with a title line at its top.
engine::RectTransform& Card(engine::World& world, const std::string& name, engine::GameObject& parent,
                            engine::UiVec2 size, const std::string& title);
// The mirror image of `widget` across the vertical middle of its parent: anchors, pivot and
// position flipped left to right, the same size. Both must share a parent.
engine::RectTransform& MirrorReference(engine::World& world, const std::string& name, engine::GameObject& parent,
                                       const engine::RectTransform& widget);

// A white disc with a soft edge, for round buttons (shared, made once).
std::shared_ptr<engine::Texture> DiscTexture();
// A white ring for glows (shared, made once).
std::shared_ptr<engine::Texture> RingTexture();
// A steering wheel: rim, three spokes and a hub, white on clear (shared, made once).
std::shared_ptr<engine::Texture> WheelTexture();

}  // namespace scenes::play_screen
