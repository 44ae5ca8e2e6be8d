#pragma once
// The minimap: a square in a corner of the screen showing the roads around the bus from above,
// the bus as an arrow in the middle, and the route from the route's start object (the bus) to
// its destination object drawn over the roads. It turns with the bus (up is where it heads).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/render/draw_list_2d.h"
#include "engine/ui/rect_transform.h"
#include "packages/minimap/road_map.h"

namespace minimap {

class Minimap : public engine::Component, public engine::Overlay2D {
public:
    RoadMap roads;                            // set by the scene
    engine::Ref<engine::GameObject> start;    // where the route begins (the bus)
    engine::Ref<engine::GameObject> destination;
    float visibleRadius = 120.0f;             // metres from the centre to the square's edge
    float sizePx = 240.0f;                    // side of the square at a 1080-pixel-high window
    float marginPx = 24.0f;
    float rightClearancePx = 0.0f;           // more room on its right (for buttons in that corner)
    // When set, the map fills the middle of this UI rect instead (its smaller side), so that it
    // scales and moves with the screen's layout; sizePx then only scales its lines and marks.
    engine::Ref<engine::RectTransform> frame;
    float rerouteDistance = 5.0f;             // metres the start moves before the route is found again

    // The route as last found (world points); empty without start or destination.
    const std::vector<engine::Vec3>& Route() const { return route_; }
    // Finds the route again now (the destination changed, say).
    void Reroute();

    int OverlayOrder() const override { return 50; }
    void BuildOverlay(engine::DrawList2D& list, int widthPx, int heightPx) override;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnUpdate() override;

private:
    std::vector<engine::Vec3> route_;
    engine::Vec3 routedFrom_{};
    const engine::GameObject* routedTo_ = nullptr;
};

}  // namespace minimap
