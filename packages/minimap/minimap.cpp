#include "packages/minimap/minimap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/render/overlay_registry.h"
#include "engine/ui/rect_transform.h"

namespace minimap {
namespace {

using engine::Vec3;

struct MapFrame {
    float centreX, centreY, pxPerMetre, cosA, sinA;
    Vec3 origin;
    // World ground point → window pixels, turned so that the bus heads up.
    void ToScreen(Vec3 p, float& x, float& y) const {
        const float dx = p.x - origin.x, dz = p.z - origin.z;
        // Rotates by the heading angle so that rz is the distance ahead. With the bus facing +x,
        // cosA = 0 and sinA = 1, so a point 10 m along +x gets rx = 0, rz = 10 and lands straight
        // above the centre; rz is subtracted below because pixel y grows downward.
        const float rx = dx * cosA - dz * sinA, rz = dx * sinA + dz * cosA;
        x = centreX + rx * pxPerMetre;
        y = centreY - rz * pxPerMetre;
    }
};

engine::Vertex2D V(float x, float y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return {x, y, 0, 0, r, g, b, a}; }

void Line(engine::DrawList2D& list, float x0, float y0, float x1, float y1, float width, const uint8_t (&c)[4]) {
    const float dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    // A line shorter than a hundredth of a pixel is dropped, which also keeps the division by len
    // away from zero.
    if (len < 0.01f) return;
    // The normal scaled to half the width, so the quad spreads equally to both sides of the line.
    const float nx = -dy / len * width * 0.5f, ny = dx / len * width * 0.5f;
    const engine::Vertex2D quad[4] = {V(x0 + nx, y0 + ny, c[0], c[1], c[2], c[3]), V(x1 + nx, y1 + ny, c[0], c[1], c[2], c[3]),
                                      V(x1 - nx, y1 - ny, c[0], c[1], c[2], c[3]), V(x0 - nx, y0 - ny, c[0], c[1], c[2], c[3])};
    list.AddQuad(quad, nullptr);
}

// Clips the segment to the square |x - cx|, |y - cy| <= half (Liang–Barsky); false if outside.
bool Clip(float cx, float cy, float half, float& x0, float& y0, float& x1, float& y1) {
    float t0 = 0.0f, t1 = 1.0f;
    const float dx = x1 - x0, dy = y1 - y0;
    // One entry per side: left, right, top, bottom. A negative p means the segment enters across
    // that side and raises t0; a positive p means it leaves and lowers t1. With cx = 0, half = 10
    // and x from -20 to 20, t0 = -10 / -40 = 0.25 and t1 = 30 / 40 = 0.75, giving x from -10 to
    // 10.
    const float p[4] = {-dx, dx, -dy, dy};
    const float q[4] = {x0 - (cx - half), (cx + half) - x0, y0 - (cy - half), (cy + half) - y0};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this side: there is no crossing to divide for, so the segment is either
        // wholly beyond the side or not limited by it.
        if (p[i] == 0.0f) {
            if (q[i] < 0.0f) return false;
            continue;
        }
        const float t = q[i] / p[i];
        if (p[i] < 0.0f)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    // The start is copied because x0 and y0 are overwritten before the far end is worked out from
    // them.
    const float ox = x0, oy = y0;
    x0 = ox + dx * t0;
    y0 = oy + dy * t0;
    x1 = ox + dx * t1;
    y1 = oy + dy * t1;
    return true;
}

void Rectangle(engine::DrawList2D& list, float left, float top, float right, float bottom, const uint8_t (&c)[4]) {
    const engine::Vertex2D quad[4] = {V(left, top, c[0], c[1], c[2], c[3]), V(right, top, c[0], c[1], c[2], c[3]),
                                      V(right, bottom, c[0], c[1], c[2], c[3]), V(left, bottom, c[0], c[1], c[2], c[3])};
    list.AddQuad(quad, nullptr);
}

// A square on its corner, `r` pixels from the centre to each corner.
void Diamond(engine::DrawList2D& list, float x, float y, float r, const uint8_t (&c)[4]) {
    const engine::Vertex2D quad[4] = {V(x, y - r, c[0], c[1], c[2], c[3]), V(x + r, y, c[0], c[1], c[2], c[3]),
                                      V(x, y + r, c[0], c[1], c[2], c[3]), V(x - r, y, c[0], c[1], c[2], c[3])};
    list.AddQuad(quad, nullptr);
}

// An arrowhead pointing up, `s` pixels its half-width.
void BusArrow(engine::DrawList2D& list, float x, float y, float s, const uint8_t (&c)[4]) {
    // The third corner, 0.4 s below the centre, sits higher than the two wings at s and cuts the
    // notch in the arrow's base.
    const engine::Vertex2D quad[4] = {V(x, y - s * 1.4f, c[0], c[1], c[2], c[3]), V(x + s, y + s, c[0], c[1], c[2], c[3]),
                                      V(x, y + s * 0.4f, c[0], c[1], c[2], c[3]), V(x - s, y + s, c[0], c[1], c[2], c[3])};
    list.AddQuad(quad, nullptr);
}

}  // namespace

void Minimap::OnEnabled() {
    if (auto* overlays = GetWorld().Service<engine::OverlayRegistry>()) overlays->Add(*this);
    Reroute();
}

void Minimap::OnDisabled() {
    if (auto* overlays = GetWorld().Service<engine::OverlayRegistry>()) overlays->Remove(*this);
}

void Minimap::Reroute() {
    const engine::GameObject* from = start.Get();
    const engine::GameObject* to = destination.Get();
    route_.clear();
    // Recorded before the early return, so a missing destination counts as handled and OnUpdate
    // doesn't call this again every frame.
    routedTo_ = to;
    if (!from || !to) return;
    routedFrom_ = from->Position();
    route_ = roads.Route(routedFrom_, to->Position());
}

void Minimap::OnUpdate() {
    const engine::GameObject* from = start.Get();
    const engine::GameObject* to = destination.Get();
    // Distance is measured from where the last route began, so slow movement adds up until it
    // passes rerouteDistance. The last condition clears a leftover route once the start object is
    // gone. routedTo_ is only compared, never dereferenced.
    if (to != routedTo_ || (from && GroundDistance(from->Position(), routedFrom_) > rerouteDistance) ||
        (!from && !route_.empty()))
        Reroute();
}

void Minimap::BuildOverlay(engine::DrawList2D& list, int widthPx, int heightPx) {
    const engine::GameObject* bus = start.Get();
    float scale = static_cast<float>(heightPx) / 1080.0f;
    float side = sizePx * scale;
    MapFrame f{};
    f.centreX = static_cast<float>(widthPx) - (marginPx + rightClearancePx) * scale - side * 0.5f;
    f.centreY = marginPx * scale + side * 0.5f;
    if (const engine::RectTransform* box = frame.Get()) {
        // Placed by the UI: the square fills the middle of the frame, scaled as the UI is.
        const engine::UiRect px = box->ScreenRect();
        side = std::min(px.width, px.height);
        scale = side / std::max(sizePx, 1.0f);
        f.centreX = px.x + px.width * 0.5f;
        f.centreY = px.y + px.height * 0.5f;
    }
    if (side < 1.0f) return;
    const float half = side * 0.5f;
    f.pxPerMetre = half / std::max(visibleRadius, 1.0f);
    f.origin = bus ? bus->Position() : Vec3{};
    const Vec3 heading = bus ? bus->Forward() : Vec3::Forward();
    const float angle = std::atan2(heading.x, heading.z);  // turn the map so the bus heads up
    f.cosA = std::cos(angle);
    f.sinA = std::sin(angle);

    // A light edge round the dark square, and a dark casing round every light mark inside it:
    // the map reads over snow and bright sky as well as over dark ground.
    const float edge = 2.0f * scale;
    const uint8_t rim[4] = {235, 238, 242, 255}, casing[4] = {12, 14, 18, 255};
    Rectangle(list, f.centreX - half, f.centreY - half, f.centreX + half, f.centreY + half, rim);
    const uint8_t panel[4] = {20, 24, 30, 225};
    Rectangle(list, f.centreX - half + edge, f.centreY - half + edge, f.centreX + half - edge, f.centreY + half - edge, panel);

    auto segment = [&](Vec3 a, Vec3 b, float width, const uint8_t (&c)[4]) {
        float x0, y0, x1, y1;
        f.ToScreen(a, x0, y0);
        f.ToScreen(b, x1, y1);
        if (Clip(f.centreX, f.centreY, half - edge - width * 0.5f, x0, y0, x1, y1)) Line(list, x0, y0, x1, y1, width, c);
    };
    const uint8_t road[4] = {150, 156, 165, 255}, routeColour[4] = {255, 196, 0, 255};
    const auto& points = roads.Points();
    for (auto [a, b] : roads.Segments())
        segment(points[static_cast<size_t>(a)], points[static_cast<size_t>(b)], 5.0f * scale, road);
    for (size_t i = 1; i < route_.size(); ++i) segment(route_[i - 1], route_[i], 7.0f * scale, casing);
    for (size_t i = 1; i < route_.size(); ++i) segment(route_[i - 1], route_[i], 4.0f * scale, routeColour);

    // The destination: a white diamond in a dark rim, held at the square's edge when farther off.
    if (const engine::GameObject* to = destination.Get()) {
        float x, y;
        f.ToScreen(to->Position(), x, y);
        const float d = 8.0f * scale, limit = half - d - 3.0f * scale;
        x = std::clamp(x, f.centreX - limit, f.centreX + limit);
        y = std::clamp(y, f.centreY - limit, f.centreY + limit);
        const uint8_t white[4] = {250, 250, 250, 255};
        Diamond(list, x, y, d + 2.5f * scale, casing);
        Diamond(list, x, y, d, white);
    }

    // The bus: an arrow pointing up in the middle, in a dark rim.
    const float s = 9.0f * scale, r = 2.5f * scale;
    BusArrow(list, f.centreX, f.centreY, s + r, casing);
    const uint8_t busColour[4] = {80, 200, 255, 255};
    BusArrow(list, f.centreX, f.centreY, s, busColour);
}

}  // namespace minimap
