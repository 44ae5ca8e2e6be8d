#pragma once
// Finding buttons and tapping the UI from scripts and tests.
#include <optional>
#include <string>
#include <string_view>

#include "engine/ui/ui_geometry.h"

namespace engine {

class Button;
class GameObject;
class RectTransform;
class World;

// A handler as scripts name it: "OnPauseClick", or "OnModesTypeClick(0)" with its bound argument.
struct HandlerCall {
    std::string handler;
    std::string argument;  // empty when the text has no parentheses
};
// Splits "Handler(argument)" or "Handler"; nullopt for an empty handler, a "(" without a closing
// ")" at the end, or a second pair of parentheses. O(length).
std::optional<HandlerCall> ParseHandlerCall(std::string_view text);

// The first button (in object creation order) with a click entry of this handler name and bound
// argument, e.g. FindButtonByHandler(world, "OnModesTypeClick", "0"); nullptr when none.
Button* FindButtonByHandler(const World& world, std::string_view handler, std::string_view argument,
                            bool includeInactive = false);
// The first button on an object of this name; nullptr when none.
Button* FindButtonByName(const World& world, std::string_view objectName, bool includeInactive = false);

// The button a script names by its object's name or by a handler call ("OnPauseClick",
// "OnETYesNoButtonClick(Yes)"): a shown one by name, else a shown one by handler, else the same
// among hidden ones (so that a failed tap can say it is hidden). nullptr when none. O(objects).
Button* FindButtonByNameOrCall(const World& world, std::string_view nameOrCall);

// Why a tap at the middle of the button, through the pointers' hit test, would not press it: ""
// when it would, else one line such as "the button is hidden ('PausePanel' is inactive)", "the
// button is not interactable", "the button is covered by 'AdMayAppearPanel/Backdrop'".
// O(widgets on the canvases).
std::string TapProblem(const World& world, const Button& button);
// Where a tap on the button lands: the middle of its rect in window pixels (y down).
std::optional<UiVec2> TapPoint(const Button& button);

// The object's names from the root of its hierarchy down, "Root/Panel/Button". O(depth).
std::string ObjectPath(const GameObject& object);

// A tap (press and release) at a window-pixel point, through the same hit test as real pointers;
// true when a widget took the press (a covered, hidden or non-interactable button does not).
bool Tap(World& world, UiVec2 pointPx);
bool Tap(World& world, float xPx, float yPx);
// A tap at the middle of a widget's rect as drawn now.
bool TapCenter(World& world, const RectTransform& widget);

}  // namespace engine
