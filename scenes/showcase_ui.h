#pragma once
namespace engine {
class World;
}

namespace scenes {

// The showcase's screen layer: a title, a coin counter, a button that pops a panel in and a
// draw-distance slider. TEMPORARY, like the showcase itself, until the menus exist.
void BuildShowcaseUi(engine::World& world);

}  // namespace scenes
