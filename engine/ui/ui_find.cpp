/*
 * Looks buttons up by object name or click handler, explains why a tap on one would not press it,
 * and performs taps. The lookups share one scan over the world's objects and differ in the match
 * they pass to it. TapProblem starts from the button's own state, goes on to the screen's edges
 * and ends with HitTestUi, so the first cause found is the one reported.
 */
#include "engine/ui/ui_find.h"

#include <cstdio>
#include <limits>

#include "engine/core/world.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_hit_test.h"

namespace engine {
namespace {

// The pointer id taps use; far from the mouse (−1) and from touch ids (≥ 0).
constexpr int64_t kTapPointer = std::numeric_limits<int64_t>::min();

// Walks the objects in the order the world holds them and returns the first match. Destroyed
// objects and buttons are skipped even with includeInactive, so `match` sees live ones only.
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

// The nearest inactive object at or above `object`.
const GameObject* NearestInactive(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->Parent())
        if (!o->ActiveSelf()) return o;
    return nullptr;
}

// The object itself counts, so a hit directly on the button is treated like a hit on one of its
// children.
bool IsAtOrBelow(const GameObject& object, const GameObject& ancestor) {
    for (const GameObject* o = &object; o; o = o->Parent())
        if (o == &ancestor) return true;
    return false;
}

}  // namespace

std::optional<HandlerCall> ParseHandlerCall(std::string_view text) {
    const size_t open = text.find('(');
    if (open == std::string_view::npos) {
        if (text.empty() || text.find(')') != std::string_view::npos) return std::nullopt;
        return HandlerCall{std::string(text), {}};
    }
    // A "(" past the start and a ")" at the end mean at least one character follows the "(", so
    // the length below cannot wrap: "F()" has open 1 and size 3, which gives an empty argument.
    if (open == 0 || text.back() != ')') return std::nullopt;
    const std::string_view argument = text.substr(open + 1, text.size() - open - 2);
    if (argument.find_first_of("()") != std::string_view::npos) return std::nullopt;
    // A ")" ahead of the "(" gets past the checks above: "a)b(c)" has the clean argument "c" but
    // the handler "a)b".
    if (text.substr(0, open).find(')') != std::string_view::npos) return std::nullopt;
    return HandlerCall{std::string(text.substr(0, open)), std::string(argument)};
}

Button* FindButtonByNameOrCall(const World& world, std::string_view nameOrCall) {
    // A text that does not parse only switches off the handler lookup. The name is compared with
    // the whole text, so an object named "Play (2" can still be found.
    const std::optional<HandlerCall> call = ParseHandlerCall(nameOrCall);
    for (const bool includeInactive : {false, true}) {
        if (Button* byName = FindButtonByName(world, nameOrCall, includeInactive)) return byName;
        if (call)
            if (Button* byCall = FindButtonByHandler(world, call->handler, call->argument, includeInactive))
                return byCall;
    }
    return nullptr;
}

std::optional<UiVec2> TapPoint(const Button& button) {
    const auto* rect = button.Object().GetComponent<RectTransform>();
    if (!rect || rect->IsDestroyed()) return std::nullopt;
    return rect->ScreenCenter();
}

std::string TapProblem(const World& world, const Button& button) {
    const GameObject& object = button.Object();
    if (button.IsDestroyed() || object.IsDestroyed()) return "the button was destroyed";
    // Tested before the hit test, which skips hidden objects and could only say that nothing, or
    // something else, was hit.
    if (const GameObject* inactive = NearestInactive(object)) {
        if (inactive == &object) return "the button is hidden";
        return "the button is hidden ('" + inactive->Name() + "' is inactive)";
    }
    if (!button.IsEnabled()) return "the button is disabled";
    if (!button.IsInteractable()) return "the button is not interactable";
    const std::optional<UiVec2> at = TapPoint(button);
    if (!at) return "the button has no rect to tap";
    char where[64];
    std::snprintf(where, sizeof where, "(%.0f, %.0f)", static_cast<double>(at->x), static_cast<double>(at->y));
    // No pointer reaches past the window's edges.
    if (const Screen* screen = world.Service<Screen>();
        screen && !(at->x >= 0 && at->y >= 0 && at->x <= static_cast<float>(screen->widthPx) &&
                    at->y <= static_cast<float>(screen->heightPx)))
        return std::string("its middle ") + where + " is off the screen";
    const UiHit hit = HitTestUi(world, *at);
    // The owning widget is compared, not the object hit, so a hit on a child graphic such as a
    // label still counts as pressing the button.
    if (hit.selectable == &button) return "";
    if (!hit.object) return std::string("nothing takes a tap at its middle ") + where + " (no graphic of it takes taps)";
    // A hit on its own graphic that belongs to another widget inside it (a nested slider).
    if (IsAtOrBelow(*hit.object, object))
        return "its middle " + std::string(where) + " presses '" + ObjectPath(*hit.object) + "' inside it";
    return "the button is covered by '" + ObjectPath(*hit.object) + "'";
}

std::string ObjectPath(const GameObject& object) {
    std::string path = object.Name();
    // Names are put in front while climbing: "Button", then "Panel/Button", then
    // "Root/Panel/Button".
    for (const GameObject* o = object.Parent(); o; o = o->Parent()) path = o->Name() + "/" + path;
    return path;
}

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

// The router lives for this one tap, so no press is carried over to a later tap. The release is
// sent even if nothing took the press, and the result speaks for the press alone.
bool Tap(World& world, UiVec2 pointPx) {
    PointerRouter router;
    const bool taken = router.Down(world, kTapPointer, pointPx);
    router.Up(world, kTapPointer, pointPx);
    return taken;
}

bool Tap(World& world, float xPx, float yPx) { return Tap(world, UiVec2{xPx, yPx}); }

bool TapCenter(World& world, const RectTransform& widget) { return Tap(world, widget.ScreenCenter()); }

}  // namespace engine
