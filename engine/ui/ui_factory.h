#pragma once
// Building UI objects in scene code.
#include <string>

namespace engine {

class Canvas;
class GameObject;
class RectTransform;
class World;

// A new root object with a Canvas (and a RectTransform, which covers the whole canvas).
Canvas& CreateCanvas(World& world, std::string name);
// A new object with a RectTransform under `parent` (a canvas or another UI object).
RectTransform& CreateUiObject(World& world, std::string name, GameObject& parent);

}  // namespace engine
