#include "engine/ui/ui_find.h"

#include <limits>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// The pointer id taps use; far from the mouse (−1) and from touch ids (≥ 0).
constexpr int64_t kTapPointer = std::numeric_limits<int64_t>::min();

template <class Match>
Button* FirstButton(const World& world, bool includeInactive, Match&& match) {
    for (const auto& object : world.Objects()) {
        if (object->IsDestroyed() || (!includeInactive && !object->ActiveInHierarchy())) continue;
        for (const auto& component : object->Components()) {
            auto* button = dynamic_cast<Button*>(component.get());
            if (button && !button->IsDestroyed() && match(*object, *button)) return button;
        }
    }
    return nullptr;
}

}  // namespace

Button* FindButtonByHandler(const World& world, std::string_view handler, std::string_view argument,
                            bool includeInactive) {
    return FirstButton(world, includeInactive, [&](const GameObject&, const Button& button) {
        return button.HasClickHandler(handler, argument);
    });
}

Button* FindButtonByName(const World& world, std::string_view objectName, bool includeInactive) {
    return FirstButton(world, includeInactive,
                       [&](const GameObject& object, const Button&) { return object.Name() == objectName; });
}

bool Tap(World& world, UiVec2 pointPx) {
    PointerRouter router;
    const bool taken = router.Down(world, kTapPointer, pointPx);
    router.Up(world, kTapPointer, pointPx);
    return taken;
}

bool Tap(World& world, float xPx, float yPx) { return Tap(world, UiVec2{xPx, yPx}); }

bool TapCenter(World& world, const RectTransform& widget) { return Tap(world, widget.ScreenCenter()); }

}  // namespace engine
