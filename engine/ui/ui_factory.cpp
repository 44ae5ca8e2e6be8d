/*
 * Builds UI objects by creating a world object, adding the components it needs and returning a
 * reference to the component the caller sets up next.
 */
#include "engine/ui/ui_factory.h"

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Canvas& CreateCanvas(World& world, std::string name) {
    GameObject& object = world.CreateObject(std::move(name));
    object.AddComponent<RectTransform>().StretchToParent();
    return object.AddComponent<Canvas>();
}

RectTransform& CreateUiObject(World& world, std::string name, GameObject& parent) {
    return world.CreateObject(std::move(name), &parent).AddComponent<RectTransform>();
}

}  // namespace engine
