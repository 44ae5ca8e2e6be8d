#pragma once
// Which widget a window point lands on. Canvases are tried topmost first; within a canvas the
// last-drawn hit target containing the point wins and hides everything under it. Hit targets are
// shown, enabled graphics marked as raycast targets, and selectables whose object has no graphic
// at all (a disabled graphic keeps its widget from being hit). The widget pressed is the nearest
// enabled Selectable at or above the hit object.
#include "engine/ui/ui_geometry.h"

namespace engine {

class GameObject;
class Selectable;
class World;

struct UiHit {
    GameObject* object = nullptr;      // the topmost hit target under the point, or nullptr
    Selectable* selectable = nullptr;  // the widget it belongs to, or nullptr
};

// The topmost hit target at a window-pixel point (y down) and its widget.
UiHit HitTestUi(const World& world, UiVec2 pointPx);
// True when a window-pixel point is on some hit target (the UI takes it, not the game).
bool IsPointOverUi(const World& world, UiVec2 pointPx);

}  // namespace engine
