#pragma once
// Finding buttons and tapping the UI from scripts and tests.
#include <string_view>

#include "engine/ui/ui_geometry.h"

namespace engine {

class Button;
class RectTransform;
class World;

// The first button (in object creation order) with a click entry of this handler name and bound
// argument, e.g. FindButtonByHandler(world, "OnModesTypeClick", "0"); nullptr when none.
Button* FindButtonByHandler(const World& world, std::string_view handler, std::string_view argument,
                            bool includeInactive = false);
// The first button on an object of this name; nullptr when none.
Button* FindButtonByName(const World& world, std::string_view objectName, bool includeInactive = false);

// A tap (press and release) at a window-pixel point, through the same hit test as real pointers;
// true when a widget took the press (a covered, hidden or non-interactable button does not).
bool Tap(World& world, UiVec2 pointPx);
bool Tap(World& world, float xPx, float yPx);
// A tap at the middle of a widget's rect as drawn now.
bool TapCenter(World& world, const RectTransform& widget);

}  // namespace engine
