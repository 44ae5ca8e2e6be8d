#include "scenes/bus_prefab.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_primitives.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "packages/vehicle/car_controller.h"
#include "scenes/bus_running_gear.h"
#include "scenes/passenger_prefab.h"
#include "scenes/scene_kit.h"

namespace scenes {
namespace {

using engine::AnimatorTrack;
using engine::Color;
using engine::GameObject;
using engine::Vec3;

constexpr float kFloorHeight = 0.25f;   // the cabin floor above the chassis bottom
constexpr float kBodyBottom = -0.12f;   // the skirt's lower edge, a hand's width above the road
constexpr float kDoorWidth = 1.2f;

struct Shapes {
    std::shared_ptr<engine::Mesh> cube = engine::primitives::Cube();
    std::shared_ptr<engine::Mesh> cylinder = engine::primitives::Cylinder(0.5f, 1.0f, 18);
    std::shared_ptr<engine::Mesh> sphere = engine::primitives::Sphere(0.5f, 12, 8);
    // Coarse rounds for small detail merged into the body's meshes: beads along the edges, the
    // bumpers' ends (eight sides) and the lamps' lenses (twelve).
    std::shared_ptr<engine::Mesh> bead = engine::primitives::Cylinder(0.5f, 1.0f, 8);
    std::shared_ptr<engine::Mesh> lens = engine::primitives::Cylinder(0.5f, 1.0f, 12);
    std::shared_ptr<engine::Mesh> quad = engine::primitives::Quad();  // a flat face towards -z
};

// The wheels' arches: a gap in the skirt over each axle from the skirt's lower edge to a
// hand's width above the tyre standing on the road, with a dark well between the tyres.
constexpr float kTyreWidth = 0.32f;

struct ArchLayout {
    float halfLength;     // along the bus, from the axle
    float top;            // above the bus's origin
    float wellHalfWidth;  // the well reaches to a few centimetres inside the tyres
};

ArchLayout ArchOf(const vehicle::VehicleTuning& t) {
    const float restHub = t.wheelRadius - kRideHeight;
    return {t.wheelRadius + 0.12f, restHub + t.wheelRadius + 0.08f, t.trackWidth * 0.5f - kTyreWidth * 0.5f - 0.04f};
}

// The rear lamps, bus space: a tall red tail lamp at each corner, a white reversing lamp inboard
// low down; the headlamps' bezels low on the nose.
constexpr Vec3 kTailLampSize{0.2f, 0.42f, 0.03f};
constexpr Vec3 kReverseLampSize{0.14f, 0.12f, 0.03f};
Vec3 TailLampAt(Vec3 half, float side) { return {side * (half.x - 0.2f), kBodyBottom + 0.6f, -half.z - 0.01f}; }
Vec3 ReverseLampAt(Vec3 half, float side) { return {side * (half.x - 0.45f), kBodyBottom + 0.42f, -half.z - 0.01f}; }
Vec3 HeadlampAt(Vec3 half, float side) { return {side * (half.x - 0.42f), kBodyBottom + 0.5f, half.z + 0.01f}; }

// The door's centre, 1.05 m behind the front: half of the 1.2 m door leaves 0.45 m of body ahead
// of it. A half length of 6 gives 4.95.
float FrontDoorZ(const vehicle::VehicleTuning& t) { return t.chassisHalfExtents.z - 1.05f; }
float MiddleDoorZ(const vehicle::VehicleTuning& t) { return (t.frontAxleZ + t.rearAxleZ) * 0.5f - 0.4f; }

// The heights that set one style apart from another, metres above the chassis bottom.
struct StyleShape {
    float skirtTop;        // top of the lower panels (the window band starts here)
    float deckLine;        // a double-decker's band between the decks; 0 for one deck
    bool middleDoor;
    bool luggageBays;
    bool whiteRoof;
    float roofPodLength;   // the air-conditioning pod on the roof; 0 for none
    engine::Color glass;   // tinted and see-through (alpha < 1)
};

StyleShape ShapeOf(BusStyle style) {
    const engine::Color clear{0.16f, 0.24f, 0.30f, 0.42f}, tinted{0.05f, 0.06f, 0.08f, 0.62f};
    switch (style) {
        case BusStyle::MidiBus: return {kBodyBottom + 1.1f, 0.0f, true, false, true, 1.8f, clear};
        case BusStyle::Coach: return {kBodyBottom + 1.7f, 0.0f, false, true, false, 0.0f, tinted};
        case BusStyle::DoubleDecker: return {kBodyBottom + 1.1f, 2.05f, true, false, false, 0.0f, clear};
        case BusStyle::CityBus: break;
    }
    return {kBodyBottom + 1.1f, 0.0f, true, false, false, 3.2f, clear};
}

// The floor the passengers walk on and the seats stand on, above the bus's origin: a coach's
// deck lies high over its luggage bays, under the high windows.
float FloorOf(BusStyle style) { return style == BusStyle::Coach ? ShapeOf(style).skirtTop - 0.6f : kFloorHeight; }

// The windscreen's glass: clear enough to drive by, with a cool tint and the sun's glint.
std::shared_ptr<engine::Material> WindscreenGlass() {
    auto glass = engine::Material::Create({0.62f, 0.78f, 0.86f, 0.16f});
    glass->transparent = true;
    glass->specular = 0.9f;
    glass->shininess = 96.0f;
    return glass;
}

// Where the driver's eyes are and how high the dashboard reaches, bus space.
struct CabinLayout {
    Vec3 eye;
    float dashTop;
    Vec3 wheel;      // the steering wheel's hub
    float cabinTop;  // the ceiling over the driver: the deck line or the band of windows' top
};

constexpr float kWheelAhead = 0.6f;  // the hub before the eyes, metres
constexpr float kRimRadius = 0.23f;
constexpr float kWheelTilt = 32.0f;  // degrees its far side is tipped up from level

CabinLayout CabinOf(const BusDefinition& def) {
    const Vec3 half = def.tuning.chassisHalfExtents;
    const StyleShape shape = ShapeOf(def.style);
    const float bandTop = BusRoofHeight(def.tuning) - 0.24f;
    const float cabinTop = shape.deckLine > 0.0f ? shape.deckLine : bandTop;
    // The driver sits high enough to see over the skirt and a hand's width or more under the ceiling.
    const float eyeY = std::min(std::max(kFloorHeight + 1.65f, shape.skirtTop + 0.8f), cabinTop - 0.3f);
    const Vec3 eye{-0.55f, eyeY, half.z - 1.2f};
    // The dashboard's top stays under the line from the eyes over the glass to the road 6 m
    // past the bumper, so the road shows from there on.
    const float glassZ = half.z - 0.06f, roadZ = half.z + 6.0f;
    const auto sightDrop = [&](float z) { return (eyeY + kRideHeight) * (z - eye.z) / (roadZ - eye.z); };
    // The wheel's far rim, tipped up towards the glass, stays under that line too.
    const float wheelZ = eye.z + kWheelAhead;
    const float rimFarZ = wheelZ + kRimRadius * std::cos(kWheelTilt * engine::Quat::kDegToRad) + 0.02f;
    const float rimRise = kRimRadius * std::sin(kWheelTilt * engine::Quat::kDegToRad) + 0.015f;
    const Vec3 wheel{eye.x, eyeY - sightDrop(rimFarZ) - rimRise - 0.03f, wheelZ};
    return {eye, eyeY - sightDrop(glassZ) - 0.03f, wheel, cabinTop};
}

// Static parts of one look gathered into one mesh: one object and one draw for all of them.
class Batch {
public:
    explicit Batch(const Shapes& s) : s_(s) {}
    void Box(Vec3 at, Vec3 size, Vec3 euler = {}) { Add(s_.cube->Data(), at, size, engine::Quat::Euler(euler)); }
    void Box(Vec3 at, Vec3 size, engine::Quat turn) { Add(s_.cube->Data(), at, size, turn); }
    // An upright eight-sided round of `size` (across x, height y, across z) turned by `euler`.
    void Round(Vec3 at, Vec3 size, Vec3 euler = {}) { Add(s_.bead->Data(), at, size, engine::Quat::Euler(euler)); }
    // The same, twelve-sided: a lamp's lens.
    void Lens(Vec3 at, Vec3 size, Vec3 euler = {}) { Add(s_.lens->Data(), at, size, engine::Quat::Euler(euler)); }
    // A flat rectangle of `size` (x, y) seen from behind the bus (-z), or from ahead when `ahead`.
    void Face(Vec3 at, Vec3 size, bool ahead) { Add(s_.quad->Data(), at, {size.x, size.y, 1.0f}, engine::Quat::Euler({0.0f, ahead ? 180.0f : 0.0f, 0.0f})); }
    bool Empty() const { return data_.indices.empty(); }
    // The gathered parts as one piece of `parent`; nothing when there are none.
    void Build(engine::World& world, GameObject& parent, const char* name, const std::shared_ptr<engine::Material>& material) {
        if (Empty()) return;
        auto mesh = engine::Mesh::Create(std::move(data_), name);
        data_ = {};
        if (mesh) Piece(world, &parent, name, mesh, material, {}, {1.0f, 1.0f, 1.0f});
    }

private:
    void Add(const engine::MeshData& unit, Vec3 at, Vec3 size, engine::Quat turn) {
        const auto base = static_cast<uint32_t>(data_.positions.size());
        for (size_t i = 0; i < unit.positions.size(); ++i) {
            const Vec3 p = unit.positions[i], n = unit.normals[i];
            data_.positions.push_back(at + turn.Rotate({p.x * size.x, p.y * size.y, p.z * size.z}));
            // A normal under a stretch leans away from the stretched axes: divide, then turn.
            data_.normals.push_back(engine::Normalized(turn.Rotate({n.x / size.x, n.y / size.y, n.z / size.z})));
            data_.uvs.push_back(unit.uvs[i]);
        }
        for (uint32_t index : unit.indices) data_.indices.push_back(base + index);
    }
    const Shapes& s_;
    engine::MeshData data_;
};

// Tinted glass to see the seats and the passengers through, a shade darker than the windscreen's.
std::shared_ptr<engine::Material> SideGlass(engine::Color tint) {
    auto glass = engine::Material::Create(tint);
    glass->transparent = true;
    glass->specular = 0.9f;
    glass->shininess = 96.0f;
    return glass;
}

// A band of glass along both sides from `bottom` to `top`, framed in black rubber at its sill
// and its header, with painted pillars between the panes; the inside shows through it.
void WindowBand(engine::World& world, GameObject& shell, const BusDefinition& def, const Shapes& s,
                const std::shared_ptr<engine::Material>& glass, const std::shared_ptr<engine::Material>& pillar,
                Batch& rubber, float bottom, float top, float pane) {
    const Vec3 half = def.tuning.chassisHalfExtents;
    const float mid = (bottom + top) * 0.5f, length = half.z * 2.0f - 0.2f;
    GameObject& band = world.CreateObject("Windows", &shell);
    for (float side : {-1.0f, 1.0f}) {
        Piece(world, &band, "SideGlass", s.cube, glass, {side * (half.x - 0.014f), mid, 0.0f}, {0.012f, top - bottom, length});
        for (float edge : {bottom + 0.028f, top - 0.028f}) rubber.Box({side * (half.x + 0.002f), edge, 0.0f}, {0.024f, 0.05f, length + 0.006f});
    }
    for (float z = -half.z + 0.4f; z < half.z - 1.5f; z += pane)
        for (float side : {-1.0f, 1.0f})
            Piece(world, &band, "Pillar", s.cube, pillar, {side * (half.x - 0.01f), mid, z}, {0.04f, top - bottom - 0.01f, 0.14f});
}

// A 3×5 lamp matrix glyph for the destination display: five rows of three bits, the top row
// first and the left column the high bit. Characters without a glyph stay dark.
std::array<uint8_t, 5> SignGlyph(char c) {
    switch (c) {
        case '0': return {7, 5, 5, 5, 7};
        case '1': return {2, 6, 2, 2, 7};
        case '2': return {7, 1, 7, 4, 7};
        case '3': return {7, 1, 3, 1, 7};
        case '4': return {5, 5, 7, 1, 1};
        case '5': return {7, 4, 7, 1, 7};
        case '6': return {7, 4, 7, 5, 7};
        case '7': return {7, 1, 2, 2, 2};
        case '8': return {7, 5, 7, 5, 7};
        case '9': return {7, 5, 7, 1, 7};
        case 'A': return {2, 5, 7, 5, 5};
        case 'C': return {7, 4, 4, 4, 7};
        case 'E': return {7, 4, 6, 4, 7};
        case 'I': return {7, 2, 2, 2, 7};
        case 'K': return {5, 5, 6, 5, 5};
        case 'N': return {5, 7, 7, 7, 5};
        case 'O': return {7, 5, 5, 5, 7};
        case 'P': return {6, 5, 6, 4, 4};
        case 'R': return {6, 5, 6, 5, 5};
        case 'S': return {7, 4, 7, 1, 7};
        case 'T': return {7, 2, 2, 2, 2};
        case 'X': return {5, 5, 2, 5, 5};
        default: return {0, 0, 0, 0, 0};
    }
}

// The lit lamps of `text` on a display whose face is at `centre` (bus space, facing +z), each
// run of lit lamps in a row one box; `pixel` metres a lamp. Returns the lamps lit.
int AddSignText(Batch& lamps, const std::string& text, Vec3 centre, float pixel) {
    const float advance = pixel * 4.0f;
    const float width = advance * static_cast<float>(text.size()) - pixel;
    int lit = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const std::array<uint8_t, 5> rows = SignGlyph(text[i]);
        const float left = centre.x + width * 0.5f - advance * static_cast<float>(i);  // +x is the bus's left: read from the front
        for (int row = 0; row < 5; ++row) {
            const float y = centre.y + pixel * (2.0f - static_cast<float>(row));
            for (int col = 0; col < 3;) {
                if (!(rows[static_cast<size_t>(row)] & (4 >> col))) {
                    ++col;
                    continue;
                }
                int run = 1;
                while (col + run < 3 && (rows[static_cast<size_t>(row)] & (4 >> (col + run)))) ++run;
                lit += run;
                const float x0 = left - pixel * static_cast<float>(col), x1 = x0 - pixel * static_cast<float>(run);
                lamps.Face({(x0 + x1) * 0.5f, y, centre.z}, {pixel * static_cast<float>(run) * 0.9f, pixel * 0.85f, 0.0f}, true);
                col += run;
            }
        }
    }
    return lit;
}

void BuildShell(engine::World& world, GameObject& bus, const BusDefinition& def, const Shapes& s) {
    const Vec3 half = def.tuning.chassisHalfExtents;
    const StyleShape shape = ShapeOf(def.style);
    const float roof = BusRoofHeight(def.tuning);
    const auto body = Paint(def.paint, 0.35f), stripe = Paint(def.stripe, 0.3f), trim = Paint({0.16f, 0.16f, 0.18f, 1});
    const auto roofPaint = shape.whiteRoof ? Paint({0.93f, 0.93f, 0.9f, 1}, 0.3f) : body;
    const auto glass = SideGlass(shape.glass);
    const float length = half.z * 2.0f, width = half.x * 2.0f;
    GameObject& shell = world.CreateObject("Shell", &bus);
    Batch bodyParts(s), roofParts(s), rubber(s), dark(s), chrome(s);
    Batch tailLenses(s), reverseLenses(s), headLenses(s), indicators(s);
    // The body below the windows is a hollow shell: side walls, end walls and a floor, so the
    // seats and the passengers show through the glass. Over each axle the skirt leaves an arch
    // from its lower edge to a hand's width above the tyre, with a dark housing inside the tyres
    // that hides the inside past them.
    constexpr float kWall = 0.06f;
    const ArchLayout arch = ArchOf(def.tuning);
    const float lowerBand = shape.skirtTop - arch.top;
    for (float side : {-1.0f, 1.0f})
        Piece(world, &shell, "Lower", s.cube, body, {side * (half.x - kWall * 0.5f), arch.top + lowerBand * 0.5f, 0.0f}, {kWall, lowerBand, length});
    for (float end : {-1.0f, 1.0f})
        Piece(world, &shell, end > 0.0f ? "FrontWall" : "BackWall", s.cube, body,
              {0.0f, (kBodyBottom + shape.skirtTop) * 0.5f, end * (half.z - kWall * 0.5f)}, {width - kWall * 2.0f - 0.002f, shape.skirtTop - kBodyBottom, kWall});
    const float rearArchBack = def.tuning.rearAxleZ - arch.halfLength, rearArchFront = def.tuning.rearAxleZ + arch.halfLength;
    const float frontArchBack = def.tuning.frontAxleZ - arch.halfLength, frontArchFront = def.tuning.frontAxleZ + arch.halfLength;
    const float panelTop = arch.top + 0.01f;  // a centimetre into the band above: no seam, no shared face
    const auto floorPaint = Paint({0.30f, 0.31f, 0.33f, 1}, 0.05f);
    const float floorBottom = kBodyBottom + 0.05f, floorTop = kFloorHeight, inner = half.x - kWall - 0.004f;
    const float housingInner = arch.wellHalfWidth - 0.45f;  // the aisle between the housings stays clear
    for (const auto& [from, to] : {std::pair{-half.z, rearArchBack}, std::pair{rearArchFront, frontArchBack}, std::pair{frontArchFront, half.z}}) {
        for (float side : {-1.0f, 1.0f})
            Piece(world, &shell, "SkirtPanel", s.cube, body, {side * (half.x - kWall * 0.5f), (kBodyBottom + panelTop) * 0.5f, (from + to) * 0.5f},
                  {kWall, panelTop - kBodyBottom, to - from});
        const float floorFrom = std::max(from, -half.z + kWall), floorTo = std::min(to, half.z - kWall);
        Piece(world, &shell, "Floor", s.cube, floorPaint, {0.0f, (floorBottom + floorTop) * 0.5f, (floorFrom + floorTo) * 0.5f},
              {inner * 2.0f, floorTop - floorBottom, floorTo - floorFrom});
    }
    for (float z : {def.tuning.frontAxleZ, def.tuning.rearAxleZ}) {
        Piece(world, &shell, "Floor", s.cube, floorPaint, {0.0f, (floorBottom + floorTop) * 0.5f, z}, {housingInner * 2.0f, floorTop - floorBottom, arch.halfLength * 2.0f});
        const float wellBottom = kBodyBottom + 0.03f, housingTop = arch.top + 0.1f;
        for (float side : {-1.0f, 1.0f}) {
            dark.Box({side * (arch.wellHalfWidth - 0.225f), (wellBottom + housingTop) * 0.5f, z}, {0.45f, housingTop - wellBottom, arch.halfLength * 2.0f + 0.04f});
            dark.Box({side * (arch.wellHalfWidth + inner) * 0.5f, (arch.top + 0.02f + housingTop) * 0.5f, z},
                     {inner - arch.wellHalfWidth, housingTop - arch.top - 0.02f, arch.halfLength * 2.0f + 0.04f});
        }
    }
    if (FloorOf(def.style) > kFloorHeight + 0.01f) {
        // A raised deck over the luggage bays, clear of the wheel housings.
        const float deck = FloorOf(def.style);
        Piece(world, &shell, "Floor", s.cube, floorPaint, {0.0f, (arch.top + 0.13f + deck) * 0.5f, 0.0f}, {inner * 2.0f, deck - arch.top - 0.13f, length - kWall * 2.0f - 0.01f});
    }
    Piece(world, &shell, "Roof", s.cube, roofPaint, {0.0f, roof - 0.12f, 0.0f}, {width, 0.24f, length});
    // Rounded edges: beads along the roof's sides and ends and down the back corners.
    for (float side : {-1.0f, 1.0f}) {
        roofParts.Round({side * (half.x - 0.035f), roof - 0.045f, 0.0f}, {0.12f, length - 0.013f, 0.12f}, {90.0f, 0.0f, 0.0f});
        roofParts.Round({0.0f, roof - 0.045f, side * (half.z - 0.035f)}, {0.12f, width - 0.017f, 0.12f}, {0.0f, 0.0f, 90.0f});
        bodyParts.Round({side * (half.x - 0.03f), (kBodyBottom + roof) * 0.5f - 0.03f, -half.z + 0.03f}, {0.11f, roof - kBodyBottom - 0.11f, 0.11f});
        bodyParts.Round({side * (half.x - 0.03f), (kBodyBottom + shape.skirtTop) * 0.5f - 0.007f, half.z - 0.03f}, {0.11f, shape.skirtTop - kBodyBottom - 0.03f, 0.11f});
    }
    // Paint bands stand a centimetre off the body all round, their top just under the skirt's:
    // faces sharing a plane would flicker.
    // The stripe is a ring round the hollow body (a solid band would fill the inside).
    const float stripeY = shape.skirtTop - 0.104f;
    for (float side : {-1.0f, 1.0f}) {
        Piece(world, &shell, "Stripe", s.cube, stripe, {side * half.x, stripeY, 0.0f}, {0.03f, 0.2f, length + 0.02f});
        Piece(world, &shell, "Stripe", s.cube, stripe, {0.0f, stripeY, side * (half.z - 0.005f)}, {width + 0.03f, 0.2f, 0.03f});
    }
    const float bandTop = roof - 0.24f;
    const float pane = def.style == BusStyle::Coach ? 1.9f : 1.6f;
    if (shape.deckLine > 0.0f) {
        // Two decks: the lower band, a painted deck line with the stripe, the upper band.
        const float lineBottom = shape.deckLine, lineTop = shape.deckLine + 0.4f;
        WindowBand(world, shell, def, s, glass, body, rubber, shape.skirtTop, lineBottom, pane);
        Piece(world, &shell, "DeckLine", s.cube, body, {0.0f, (lineBottom + lineTop) * 0.5f, 0.0f}, {width, lineTop - lineBottom, length});
        Piece(world, &shell, "DeckStripe", s.cube, stripe, {0.0f, lineBottom + 0.12f, 0.0f}, {width + 0.03f, 0.12f, length + 0.02f});
        WindowBand(world, shell, def, s, glass, body, rubber, lineTop, bandTop, pane);
        Piece(world, &shell, "UpperFloor", s.cube, floorPaint, {0.0f, lineTop + 0.012f, 0.0f}, {width - kWall * 2.0f, 0.016f, length - 0.22f});
        const auto seat = Paint({0.20f, 0.28f, 0.55f, 1}, 0.1f);
        for (float z = -half.z + 0.9f; z < half.z - 0.9f; z += 1.0f)
            for (float side : {-1.0f, 1.0f}) {
                Piece(world, &shell, "UpperSeat", s.cube, seat, {side * 0.75f, lineTop + 0.45f, z - 0.2f}, {0.9f, 0.55f, 0.08f});
                Piece(world, &shell, "UpperCushion", s.cube, seat, {side * 0.75f, lineTop + 0.25f, z + 0.02f}, {0.85f, 0.1f, 0.42f});
            }
    } else {
        WindowBand(world, shell, def, s, glass, body, rubber, shape.skirtTop, bandTop, pane);
    }
    const float signY = shape.deckLine > 0.0f ? shape.deckLine + 0.2f : roof - 0.42f;
    // The windscreen: clear glass from the skirt up to the deck line, or to a dark header that
    // carries the destination display, between dark corner pillars, set back behind the nose.
    const float cabinTop = shape.deckLine > 0.0f ? shape.deckLine : bandTop;
    const float screenTop = shape.deckLine > 0.0f ? shape.deckLine : signY - 0.15f;
    Piece(world, &shell, "Windscreen", s.cube, WindscreenGlass(), {0.0f, (shape.skirtTop + screenTop) * 0.5f, half.z - 0.04f},
          {width - 0.1f, screenTop - shape.skirtTop, 0.02f});
    const float pillarBottom = shape.skirtTop - 0.01f, pillarTop = bandTop - 0.005f;
    for (float side : {-1.0f, 1.0f})
        Piece(world, &shell, "WindscreenPillar", s.cube, trim, {side * (half.x - 0.05f), (pillarBottom + pillarTop) * 0.5f, half.z - 0.065f},
              {0.09f, pillarTop - pillarBottom, 0.12f});
    if (shape.deckLine <= 0.0f)
        Piece(world, &shell, "WindscreenHeader", s.cube, trim, {0.0f, (screenTop - 0.01f + cabinTop - 0.005f) * 0.5f, half.z - 0.065f},
              {width - 0.01f, cabinTop - 0.005f - screenTop + 0.01f, 0.12f});
    else  // the upper deck's front window over the deck line
        Piece(world, &shell, "UpperWindscreen", s.cube, WindscreenGlass(), {0.0f, (shape.deckLine + 0.4f + bandTop) * 0.5f, half.z - 0.04f},
              {width - 0.1f, bandTop - shape.deckLine - 0.42f, 0.02f});

    // The back: a framed window of the same glass in each deck between painted panels; under
    // it the engine's grille between the tail lamps and the number plate over the bumper.
    const float rearGlassHalf = half.x - 0.22f;
    const auto rearWindow = [&](float bottom, float top) {
        Piece(world, &shell, "RearGlass", s.cube, glass, {0.0f, (bottom + top) * 0.5f, -half.z + 0.02f}, {rearGlassHalf * 2.0f, top - bottom, 0.012f});
        for (float side : {-1.0f, 1.0f}) {
            Piece(world, &shell, "RearPanel", s.cube, body, {side * (half.x - 0.11f), (bottom + top) * 0.5f, -half.z + 0.05f}, {0.22f, top - bottom, 0.1f});
            rubber.Box({side * (rearGlassHalf + 0.012f), (bottom + top) * 0.5f, -half.z - 0.004f}, {0.04f, top - bottom + 0.06f, 0.024f});
        }
        for (float edge : {bottom - 0.018f, top + 0.018f}) rubber.Box({0.0f, edge, -half.z - 0.004f}, {rearGlassHalf * 2.0f + 0.064f, 0.04f, 0.024f});
    };
    const float windowBottom = shape.skirtTop + 0.1f;
    if (shape.deckLine > 0.0f) {
        rearWindow(windowBottom, shape.deckLine - 0.1f);
        rearWindow(shape.deckLine + 0.5f, bandTop - 0.12f);
        Piece(world, &shell, "RearPanel", s.cube, body, {0.0f, shape.deckLine - 0.05f, -half.z + 0.05f}, {width, 0.1f, 0.1f});
        Piece(world, &shell, "RearPanel", s.cube, body, {0.0f, shape.deckLine + 0.45f, -half.z + 0.05f}, {width, 0.1f, 0.1f});
    } else {
        rearWindow(windowBottom, bandTop - 0.12f);
    }
    Piece(world, &shell, "RearPanel", s.cube, body, {0.0f, (shape.skirtTop + windowBottom) * 0.5f, -half.z + 0.05f}, {width, windowBottom - shape.skirtTop, 0.1f});
    Piece(world, &shell, "RearPanel", s.cube, body, {0.0f, (bandTop - 0.12f + bandTop) * 0.5f, -half.z + 0.05f}, {width, 0.12f, 0.1f});
    const float grilleBottom = kBodyBottom + 0.55f, grilleTop = shape.skirtTop - 0.24f, grilleHalf = half.x - 0.72f;
    dark.Box({0.0f, (grilleBottom + grilleTop) * 0.5f, -half.z - 0.006f}, {grilleHalf * 2.0f, grilleTop - grilleBottom, 0.012f});
    for (float y = grilleBottom + 0.05f; y < grilleTop - 0.03f; y += 0.07f) chrome.Box({0.0f, y, -half.z - 0.016f}, {grilleHalf * 2.0f - 0.06f, 0.025f, 0.02f});
    const auto plate = Paint({0.95f, 0.93f, 0.80f, 1}, 0.3f);
    Piece(world, &shell, "NumberPlate", s.cube, plate, {0.0f, kBodyBottom + 0.4f, -half.z - 0.012f}, {0.52f, 0.12f, 0.02f});
    for (int i = 0; i < 6; ++i) dark.Face({-0.2f + 0.08f * static_cast<float>(i), kBodyBottom + 0.4f, -half.z - 0.026f}, {0.045f, 0.075f, 0.0f}, false);

    // The bumpers: deep rubbing strips with rounded ends, a black lip under each.
    for (float end : {-1.0f, 1.0f}) {
        const float z = end * (half.z + 0.07f), y = kBodyBottom + 0.13f;
        rubber.Box({0.0f, y, z}, {width - 0.18f, 0.3f, 0.2f});
        for (float side : {-1.0f, 1.0f}) rubber.Round({side * (half.x - 0.08f), y, z}, {0.2f, 0.3f, 0.2f});
        chrome.Box({0.0f, y + 0.035f, z + end * 0.101f}, {width - 0.5f, 0.05f, 0.005f});
    }
    // The destination display in the header over the windscreen (the deck line's front on a
    // double-decker): a black panel with amber lamps that spell the route.
    const float signWidth = std::min(width - 0.5f, 2.0f);
    Piece(world, &shell, "DestinationPanel", s.cube, Paint({0.04f, 0.04f, 0.05f, 1}, 0.6f), {0.0f, signY, half.z + 0.012f}, {signWidth, 0.3f, 0.02f});
    Batch lamps(s);
    const std::string route = RouteSign(def.style);
    const float pixel = std::min(0.045f, signWidth * 0.92f / (4.0f * static_cast<float>(route.size())));
    AddSignText(lamps, route, {0.0f, signY, half.z + 0.026f}, pixel);
    lamps.Build(world, shell, "DestinationText", Glow({1.0f, 0.66f, 0.12f, 1}));
    if (shape.roofPodLength > 0.0f)
        Piece(world, &shell, "RoofBox", s.cube, roofPaint, {0.0f, roof + 0.12f, -half.z * 0.35f}, {1.5f, 0.24f, shape.roofPodLength});
    if (shape.luggageBays) {
        // Hatches between the axles on both sides, with dark seams round them.
        const auto seam = Paint({0.1f, 0.1f, 0.11f, 1}), hatch = Paint(def.stripe, 0.5f);
        const float front = def.tuning.frontAxleZ - def.tuning.wheelRadius - 0.35f, rear = def.tuning.rearAxleZ + def.tuning.wheelRadius + 0.35f;
        const int bays = 3;
        const float bay = (front - rear) / static_cast<float>(bays);
        for (int i = 0; i < bays; ++i) {
            const float z = rear + bay * (static_cast<float>(i) + 0.5f);
            for (float side : {-1.0f, 1.0f}) {
                Piece(world, &shell, "LuggageSeam", s.cube, seam, {side * (half.x + 0.005f), kBodyBottom + 0.75f, z}, {0.02f, 0.95f, bay - 0.08f});
                Piece(world, &shell, "LuggageBay", s.cube, hatch, {side * (half.x + 0.015f), kBodyBottom + 0.75f, z}, {0.02f, 0.85f, bay - 0.2f});
            }
        }
    }
    // Mirrors on arms at the front corners: out from the body over the windscreen's top, down
    // to the head, its glass facing back.
    Batch mirrors(s);
    const float armY = cabinTop - 0.12f, headY = armY - 0.42f, mirrorZ = half.z + 0.12f;
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 root{side * (half.x - 0.02f), armY, half.z - 0.12f}, elbow{side * (half.x + 0.29f), armY, mirrorZ};
        rubber.Box((root + elbow) * 0.5f, {0.04f, 0.04f, engine::Distance(root, elbow)}, LookFromTo(root, elbow));
        rubber.Box({elbow.x, (armY + headY) * 0.5f, mirrorZ}, {0.035f, armY - headY, 0.035f});
        rubber.Box({elbow.x, headY, mirrorZ}, {0.09f, 0.4f, 0.07f});
        mirrors.Box({elbow.x, headY, mirrorZ - 0.037f}, {0.075f, 0.37f, 0.005f});
        // The rear lamps' lenses, dark while unlit: the red tail lamp and the white reversing lamp.
        tailLenses.Box(TailLampAt(half, side), kTailLampSize);
        reverseLenses.Box(ReverseLampAt(half, side), kReverseLampSize);
        rubber.Box(TailLampAt(half, side) + Vec3{0.0f, 0.0f, 0.006f}, kTailLampSize + Vec3{0.05f, 0.05f, 0.0f});
        // The headlamps: two round lenses in a black bezel, an amber indicator outboard.
        const Vec3 lamp = HeadlampAt(half, side);
        rubber.Box(lamp + Vec3{0.0f, 0.0f, -0.005f}, {0.5f, 0.22f, 0.03f});
        for (float dx : {-0.11f, 0.11f}) headLenses.Lens(lamp + Vec3{dx, 0.0f, 0.013f}, {0.17f, 0.01f, 0.17f}, {90.0f, 0.0f, 0.0f});
        indicators.Box(lamp + Vec3{side * 0.29f, 0.0f, 0.0f}, {0.08f, 0.12f, 0.03f});
    }
    // Seats in two rows along the aisle, visible through the glass.
    const auto seat = Paint({0.20f, 0.28f, 0.55f, 1}, 0.1f);
    const float seatFloor = FloorOf(def.style), housingTop = arch.top + 0.1f;
    for (float z = -half.z + 1.4f; z < FrontDoorZ(def.tuning) - 1.4f; z += 1.15f) {
        if (shape.middleDoor && z > MiddleDoorZ(def.tuning) - kDoorWidth && z < MiddleDoorZ(def.tuning) + kDoorWidth) continue;
        // A row over a wheel arch stands higher, on the arch's housing.
        const auto overArch = [&](float axle) { return std::fabs(z - axle) < arch.halfLength + 0.3f; };
        const float raise = overArch(def.tuning.frontAxleZ) || overArch(def.tuning.rearAxleZ) ? housingTop + 0.005f - (seatFloor + 0.19f) : 0.0f;
        for (float side : {-1.0f, 1.0f}) {
            Piece(world, &shell, "Seat", s.cube, seat, {side * 0.75f, seatFloor + 0.25f + std::max(raise, 0.0f), z}, {0.85f, 0.12f, 0.5f});
            Piece(world, &shell, "SeatBack", s.cube, seat, {side * 0.75f, seatFloor + 0.6f + std::max(raise, 0.0f), z - 0.24f}, {0.85f, 0.6f, 0.08f});
        }
    }
    bodyParts.Build(world, shell, "BodyDetail", body);
    roofParts.Build(world, shell, "RoofEdges", roofPaint);
    rubber.Build(world, shell, "Trim", trim);
    dark.Build(world, shell, "DarkParts", Paint({0.05f, 0.05f, 0.06f, 1}, 0.05f));
    chrome.Build(world, shell, "Chrome", Paint({0.70f, 0.71f, 0.73f, 1}, 0.85f));
    mirrors.Build(world, shell, "Mirrors", Paint({0.55f, 0.66f, 0.74f, 1}, 0.95f));
    tailLenses.Build(world, shell, "TailLamps", Paint({0.42f, 0.05f, 0.05f, 1}, 0.7f));
    reverseLenses.Build(world, shell, "ReverseLamps", Paint({0.72f, 0.72f, 0.70f, 1}, 0.7f));
    headLenses.Build(world, shell, "HeadlampLenses", Paint({0.80f, 0.82f, 0.84f, 1}, 0.9f));
    indicators.Build(world, shell, "Indicators", Paint({0.95f, 0.55f, 0.1f, 1}, 0.7f));
    // The inside and the small detail cast no shadow: the body's shadow already covers theirs,
    // and the shadow pass is spared a hundred draws or so.
    static const std::string kUnshadowed[] = {"Floor", "UpperFloor", "Seat", "SeatBack", "UpperSeat", "UpperCushion", "Pillar",
                                              "DarkParts", "Chrome", "Mirrors", "TailLamps", "ReverseLamps", "HeadlampLenses",
                                              "Indicators", "DestinationText", "DestinationPanel", "NumberPlate", "Trim",
                                              "BodyDetail", "RoofEdges", "RearPanel"};
    for (engine::MeshRenderer* r : shell.GetComponentsInChildren<engine::MeshRenderer>(true))
        if (std::find(std::begin(kUnshadowed), std::end(kUnshadowed), r->Object().Name()) != std::end(kUnshadowed)) r->castShadows = false;
}

// The driver's place behind the windscreen: the dashboard with its instruments, the steering
// wheel on its column, and a pale ceiling panel over the cab.
void BuildCabin(engine::World& world, GameObject& bus, const BusDefinition& def, const Shapes& s) {
    const Vec3 half = def.tuning.chassisHalfExtents;
    const StyleShape shape = ShapeOf(def.style);
    const CabinLayout cab = CabinOf(def);
    GameObject& cabin = world.CreateObject("Cabin", &bus);
    const auto dash = Paint({0.21f, 0.22f, 0.25f, 1}, 0.2f), black = Paint({0.05f, 0.05f, 0.06f, 1}, 0.35f);
    const float dashFront = half.z - 0.07f, dashBack = half.z - 0.45f, dashBottom = shape.skirtTop - 0.05f;
    Piece(world, &cabin, "Dashboard", s.cube, dash, {0.0f, (dashBottom + cab.dashTop) * 0.5f, (dashFront + dashBack) * 0.5f},
          {half.x * 2.0f - 0.2f, cab.dashTop - dashBottom, dashFront - dashBack});
    // The instrument panel before the driver: a low hood over two lit dials, under the line
    // the eyes follow down to the road.
    Piece(world, &cabin, "InstrumentHood", s.cube, black, {cab.eye.x, cab.dashTop + 0.035f, dashBack + 0.05f}, {0.62f, 0.09f, 0.12f});
    // Close together, where the top of the wheel's rim passes over them.
    const auto needle = Glow({0.85f, 0.25f, 0.1f, 1});
    for (float dx : {-0.09f, 0.09f}) {
        const Vec3 centre{cab.eye.x + dx, cab.dashTop + 0.035f, dashBack - 0.012f};
        Piece(world, &cabin, "Dial", s.cylinder, Glow({0.82f, 0.9f, 0.95f, 1}), centre, {0.065f, 0.004f, 0.065f}, {90.0f, 0.0f, 0.0f});
        // Its needle, from the middle up and to one side, just before the face.
        const float tilt = dx < 0.0f ? 50.0f : -30.0f, r = tilt * engine::Quat::kDegToRad;
        Piece(world, &cabin, "Needle", s.cube, needle, centre + Vec3{-0.013f * std::sin(r), 0.013f * std::cos(r), -0.004f},
              {0.005f, 0.026f, 0.003f}, {0.0f, 0.0f, tilt});
    }
    // The wheel lies back towards the driver, as a bus's does, its rim in the lower left of the view.
    GameObject& wheel = world.CreateObject("SteeringWheel", &cabin);
    wheel.SetLocalPosition(cab.wheel);
    wheel.SetLocalEulerAngles({-kWheelTilt, 0.0f, 0.0f});
    constexpr int kRimPieces = 16;
    for (int i = 0; i < kRimPieces; ++i) {
        const float a = static_cast<float>(i) * 360.0f / kRimPieces;
        const float r = a * engine::Quat::kDegToRad;
        Piece(world, &wheel, "Rim", s.cube, black, {kRimRadius * std::sin(r), 0.0f, kRimRadius * std::cos(r)}, {0.095f, 0.035f, 0.04f}, {0.0f, a, 0.0f});
    }
    for (float a : {90.0f, 180.0f, 270.0f}) {
        const float r = a * engine::Quat::kDegToRad;
        Piece(world, &wheel, "Spoke", s.cube, black, {kRimRadius * 0.5f * std::sin(r), -0.005f, kRimRadius * 0.5f * std::cos(r)},
              {0.03f, 0.02f, kRimRadius}, {0.0f, a, 0.0f});
    }
    Piece(world, &wheel, "Hub", s.cylinder, dash, {0.0f, -0.005f, 0.0f}, {0.13f, 0.05f, 0.13f});
    Piece(world, &wheel, "Column", s.cube, black, {0.0f, -0.25f, 0.0f}, {0.07f, 0.45f, 0.07f});
    // The ceiling over the cab, from behind the driver to the glass.
    const float ceilingBack = cab.eye.z - 1.4f, ceilingFront = shape.deckLine > 0.0f ? half.z - 0.06f : half.z - 0.13f;
    Piece(world, &cabin, "CabCeiling", s.cube, Paint({0.78f, 0.78f, 0.74f, 1}, 0.05f),
          {0.0f, cab.cabinTop - 0.035f, (ceilingBack + ceilingFront) * 0.5f}, {half.x * 2.0f - 0.08f, 0.03f, ceilingFront - ceilingBack});
}

// The doors slide along the outside of the body, as a bus's plug doors do: out a few
// centimetres from the doorway, then apart, the front door's front leaf short of the nose.
void BuildDoors(engine::World& world, GameObject& bus, const BusDefinition& def, const Shapes& s) {
    const Vec3 half = def.tuning.chassisHalfExtents;
    const auto door = Paint({0.12f, 0.18f, 0.24f, 1}, 0.8f), frame = Paint({0.2f, 0.2f, 0.22f, 1});
    const auto pane = SideGlass(ShapeOf(def.style).glass);
    const auto doorway = Paint({0.06f, 0.06f, 0.07f, 1}, 0.05f), step = Paint({0.55f, 0.55f, 0.52f, 1}, 0.2f);
    GameObject& doors = world.CreateObject("Doors", &bus);
    auto& animator = doors.AddComponent<engine::Animator>();
    // Doors are a person's height and a bit, however tall the bus.
    const float height = std::min(half.y * 2.0f - 0.2f, 2.6f), y = kBodyBottom + height * 0.5f + 0.05f;
    const bool middle = ShapeOf(def.style).middleDoor;
    const float leafLength = kDoorWidth * 0.5f - 0.02f;
    for (const auto& [name, z] : {std::pair{"FrontDoor", FrontDoorZ(def.tuning)}, std::pair{"MiddleDoor", MiddleDoorZ(def.tuning)}}) {
        if (!middle && std::string(name) == "MiddleDoor") continue;
        // The dark stairwell behind the leaves' lower panels, with a pale step at its foot; over
        // it the glazed leaves show the inside.
        const float wellTop = ShapeOf(def.style).skirtTop;
        Piece(world, &doors, (std::string(name) + "Way").c_str(), s.cube, doorway, {half.x + 0.008f, (kBodyBottom + 0.06f + wellTop) * 0.5f, z},
              {0.008f, wellTop - kBodyBottom - 0.06f, kDoorWidth});
        Piece(world, &doors, (std::string(name) + "Step").c_str(), s.cube, step, {half.x + 0.016f, kBodyBottom + 0.12f, z},
              {0.008f, 0.06f, kDoorWidth - 0.04f});
        for (float dir : {-1.0f, 1.0f}) {
            const std::string leafName = std::string(name) + (dir < 0 ? "Rear" : "Front");
            const Vec3 closed{half.x + 0.022f, y, z + dir * kDoorWidth * 0.25f};
            // A leaf slides a whole leaf's length aside, or as far as the nose leaves room for.
            const float room = half.z - 0.04f - leafLength * 0.5f - closed.z;
            const float travel = dir > 0.0f ? std::min(kDoorWidth * 0.5f, std::max(0.0f, room)) : kDoorWidth * 0.5f;
            const Vec3 open{half.x + 0.045f, y, closed.z + dir * travel};
            GameObject& leaf = Piece(world, &doors, leafName.c_str(), s.cube, pane, closed, {0.024f, height, leafLength});
            Piece(world, &leaf, "Edge", s.cube, frame, {0.0f, 0.0f, 0.0f}, {1.2f, 0.99f, 0.06f});
            Piece(world, &leaf, "Kick", s.cube, door, {0.0f, -0.315f, 0.0f}, {1.4f, 0.35f, 0.98f});
            animator.AddTrack(AnimatorTrack{"DoorOpen", leafName, AnimatorTrack::Property::Position, closed, open, 0.7f});
        }
    }
}

// Each wheel: a steered pivot at the hub, and under it the tyre with its rim and hub cap, which
// roll about the axle. The spokes and nuts show the roll.
void BuildWheels(engine::World& world, GameObject& bus, const BusDefinition& def, const Shapes& s, BusRunningGear& gear) {
    const vehicle::VehicleTuning& t = def.tuning;
    const float r = t.wheelRadius, restHub = r - kRideHeight;
    gear.restHubHeight = restHub;
    GameObject& wheels = world.CreateObject("Wheels", &bus);
    const auto rubber = Paint({0.07f, 0.07f, 0.08f, 1}, 0.1f), rim = Paint({0.72f, 0.73f, 0.75f, 1}, 0.8f);
    const auto cap = Paint({0.35f, 0.36f, 0.38f, 1}, 0.6f), spoke = Paint({0.22f, 0.22f, 0.24f, 1}, 0.4f);
    static const char* const kNames[BusRunningGear::kWheelCount] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (int i = 0; i < BusRunningGear::kWheelCount; ++i) {
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        GameObject& pivot = world.CreateObject(kNames[i], &wheels);
        pivot.SetLocalPosition({side * t.trackWidth * 0.5f, restHub, i < 2 ? t.frontAxleZ : t.rearAxleZ});
        GameObject& roller = world.CreateObject("Roll", &pivot);
        const float w = kTyreWidth * 0.5f;  // the tyre's outer face, from the hub
        Piece(world, &roller, "Tyre", s.cylinder, rubber, {}, {r * 2.0f, kTyreWidth, r * 2.0f}, {0.0f, 0.0f, 90.0f});
        Piece(world, &roller, "Rim", s.cylinder, rim, {side * (w - 0.0025f), 0.0f, 0.0f}, {r * 1.3f, 0.025f, r * 1.3f}, {0.0f, 0.0f, 90.0f});
        Piece(world, &roller, "HubCap", s.cylinder, cap, {side * (w + 0.021f), 0.0f, 0.0f}, {0.24f, 0.024f, 0.24f}, {0.0f, 0.0f, 90.0f});
        constexpr int kSpokes = 5;
        for (int k = 0; k < kSpokes; ++k) {
            const float a = static_cast<float>(k) * 360.0f / kSpokes, rad = a * engine::Quat::kDegToRad;
            const float reach = (0.13f + r * 0.6f) * 0.5f;  // halfway from the cap to the rim's edge
            Piece(world, &roller, "Spoke", s.cube, spoke, {side * (w + 0.016f), reach * std::cos(rad), reach * std::sin(rad)},
                  {0.02f, r * 0.6f - 0.13f, 0.05f}, {a, 0.0f, 0.0f});
        }
        gear.pivots[static_cast<size_t>(i)] = engine::RefTo(&pivot);
        gear.rollers[static_cast<size_t>(i)] = engine::RefTo(&roller);
    }
}

// The lit rear lamps, each over its dark lens (hidden: unlit).
void BuildRearLamps(engine::World& world, GameObject& bus, const BusDefinition& def, const Shapes& s, BusRunningGear& gear) {
    const Vec3 half = def.tuning.chassisHalfExtents;
    GameObject& brake = world.CreateObject("BrakeLights", &bus, false);
    GameObject& reverse = world.CreateObject("ReverseLights", &bus, false);
    const Vec3 lit{0.01f, 0.01f, 0.0f};
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 tail = TailLampAt(half, side) + Vec3{0.0f, 0.0f, -0.01f};
        Piece(world, &brake, "Lamp", s.cube, Glow({1.0f, 0.10f, 0.06f, 1}), tail, kTailLampSize + lit);
        Piece(world, &brake, "Halo", s.sphere, Glow({1.0f, 0.15f, 0.08f, 1}, 0.35f), tail + Vec3{0.0f, 0.0f, -0.05f}, {0.42f, 0.75f, 0.1f});
        const Vec3 back = ReverseLampAt(half, side) + Vec3{0.0f, 0.0f, -0.01f};
        Piece(world, &reverse, "Lamp", s.cube, Glow({1.0f, 1.0f, 0.96f, 1}), back, kReverseLampSize + lit);
        Piece(world, &reverse, "Halo", s.sphere, Glow({1.0f, 1.0f, 0.9f, 1}, 0.3f), back + Vec3{0.0f, 0.0f, -0.05f}, {0.34f, 0.26f, 0.08f});
    }
    // The high brake lamp over the rear window.
    Piece(world, &brake, "HighLamp", s.cube, Glow({1.0f, 0.10f, 0.06f, 1}), {0.0f, BusRoofHeight(def.tuning) - 0.3f, -half.z - 0.02f}, {0.6f, 0.06f, 0.02f});
    gear.brakeLights = engine::RefTo(&brake);
    gear.reverseLights = engine::RefTo(&reverse);
}

// With the lights on: the headlamps' lenses glow and light the road ahead, and the tail lamps
// glow a darker red than the brake lamps do.
void BuildHeadlights(engine::World& world, GameObject& bus, const BusDefinition& def, const Shapes& s) {
    const Vec3 half = def.tuning.chassisHalfExtents;
    GameObject& lights = world.CreateObject("Headlights", &bus, false);
    Batch lenses(s), tails(s);
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 lamp = HeadlampAt(half, side);
        for (float dx : {-0.11f, 0.11f}) lenses.Lens(lamp + Vec3{dx, 0.0f, 0.025f}, {0.17f, 0.006f, 0.17f}, {90.0f, 0.0f, 0.0f});
        Piece(world, &lights, "Halo", s.sphere, Glow({1.0f, 0.95f, 0.75f, 1}, 0.35f), lamp + Vec3{0.0f, 0.0f, 0.08f}, {0.7f, 0.35f, 0.1f});
        tails.Box(TailLampAt(half, side) + Vec3{0.0f, 0.0f, -0.005f}, kTailLampSize + Vec3{0.005f, 0.005f, 0.0f});
    }
    lenses.Build(world, lights, "Lamp", Glow({1.0f, 0.97f, 0.85f, 1}));
    tails.Build(world, lights, "TailGlow", Glow({0.78f, 0.06f, 0.04f, 1}));
    // The light on the road: a long pale patch that widens away from the bus.
    const auto beam = Glow({1.0f, 0.95f, 0.70f, 1}, 0.22f);
    for (int i = 0; i < 3; ++i) {
        const float along = 3.0f + static_cast<float>(i) * 4.0f, widthAt = 2.4f + static_cast<float>(i) * 1.6f;
        auto& patch = Piece(world, &lights, "Beam", s.cube, beam, {0.0f, 0.03f, half.z + along}, {widthAt, 0.01f, 4.05f});
        patch.GetComponent<engine::MeshRenderer>()->castShadows = false;
    }
}

void BuildCameras(engine::World& world, GameObject& bus, const BusDefinition& def) {
    const Vec3 half = def.tuning.chassisHalfExtents;
    auto addCamera = [&](const char* name, Vec3 at, Vec3 lookAt, float fov) {
        GameObject& o = world.CreateObject(name, &bus, false);
        o.SetLocalPosition(at);
        o.SetLocalRotation(LookFromTo(at, lookAt));
        auto& camera = o.AddComponent<engine::Camera>();
        camera.fieldOfView = fov;
        camera.nearClip = 0.1f;
        camera.farClip = def.cameraFarMetres;
    };
    const float doorZ = FrontDoorZ(def.tuning);
    addCamera("ParkingCamera", {half.x + 7.5f, 3.2f, doorZ + 6.0f}, {half.x, 1.2f, doorZ - 1.5f}, 50.0f);
    // The driver's eyes, looking down the road a little: the wheel and the dashboard show below.
    const Vec3 eye = CabinOf(def).eye;
    addCamera("DriverCamera", eye, eye + Vec3{0.0f, -3.3f, 20.0f}, 65.0f);
}

engine::ParticleSystem& Emitter(engine::World& world, GameObject& parent, const char* name, Vec3 at, Vec3 euler, bool active) {
    GameObject& o = world.CreateObject(name, &parent, active);
    o.SetLocalPosition(at);
    o.SetLocalEulerAngles(euler);
    return o.AddComponent<engine::ParticleSystem>();
}

void BuildEffects(engine::World& world, GameObject& bus, const BusDefinition& def) {
    const Vec3 half = def.tuning.chassisHalfExtents;
    // Turned -90 degrees about x so that local +z points up. The object is inactive with
    // playOnAwake set, so activating it starts the effect.
    auto& sparkles = Emitter(world, bus, "CpPickEffect", {0.0f, half.y * 2.0f + 0.6f, 0.0f}, {-90.0f, 0.0f, 0.0f}, false);
    sparkles.playOnAwake = true;
    // 80 a second living 1.2 s make about 96 at once, within this cap; a higher rate or lifetime
    // may need a higher cap.
    sparkles.SetMaxParticles(120);
    sparkles.emissionRate = 80.0f;
    sparkles.lifetime = 1.2f;
    sparkles.startSpeed = 3.0f;
    sparkles.spreadAngle = 55.0f;
    sparkles.emitterRadius = 1.2f;
    sparkles.startSize = 0.35f;
    sparkles.endSize = 0.05f;
    sparkles.startColor = {0.45f, 1.0f, 0.55f, 1.0f};
    sparkles.endColor = {0.9f, 1.0f, 0.6f, 0.0f};
    sparkles.gravity = {0.0f, -2.0f, 0.0f};

    auto& coins = Emitter(world, bus, "CoinsPickEffect", {0.0f, half.y * 2.0f + 0.3f, half.z * 0.5f}, {-90.0f, 0.0f, 0.0f}, false);
    coins.SetMaxParticles(80);
    coins.emissionRate = 90.0f;
    coins.duration = 0.35f;  // one burst per touch
    coins.lifetime = 0.9f;
    coins.startSpeed = 4.0f;
    coins.spreadAngle = 40.0f;
    coins.emitterRadius = 0.5f;
    coins.startSize = 0.3f;
    coins.endSize = 0.2f;
    coins.startColor = {1.0f, 0.84f, 0.2f, 1.0f};
    coins.endColor = {1.0f, 0.7f, 0.1f, 0.0f};
    coins.gravity = {0.0f, -6.0f, 0.0f};

    // Half a turn about y points it backwards, low on the side away from the doors. Unlike the two
    // effects above, it is active in itself and needs only the bus to be active.
    auto& smoke = Emitter(world, bus, "Exhaust", {-half.x + 0.4f, 0.28f, -half.z - 0.1f}, {0.0f, 180.0f, 0.0f}, true);
    smoke.playOnAwake = true;
    smoke.SetMaxParticles(60);
    smoke.emissionRate = 10.0f;
    smoke.lifetime = 1.6f;
    smoke.startSpeed = 1.2f;
    smoke.spreadAngle = 12.0f;
    smoke.startSize = 0.15f;
    smoke.endSize = 1.1f;
    smoke.startColor = {0.35f, 0.35f, 0.37f, 0.45f};
    smoke.endColor = {0.6f, 0.6f, 0.62f, 0.0f};
    smoke.gravity = {0.0f, 0.5f, 0.0f};
    smoke.drag = 0.6f;
}

// One path per figure: out at the door, up the step, along the aisle, onto its own seat.
void BuildWayPoints(engine::World& world, GameObject& bus, const BusDefinition& def) {
    const Vec3 half = def.tuning.chassisHalfExtents;
    const float doorZ = FrontDoorZ(def.tuning);
    const Vec3 outside = FrontDoorOutside(def.tuning);
    const float floorY = FloorOf(def.style);
    for (int figure = 0; figure < kPassengerFigureCount; ++figure) {
        GameObject& group = world.CreateObject("WayPoints" + std::to_string(figure + 1), &bus);
        const float seatZ = doorZ - 2.7f - 1.15f * static_cast<float>(figure);
        const float seatX = figure % 2 == 0 ? 0.75f : -0.75f;
        const Vec3 points[] = {
            outside,
            {half.x - 0.45f, floorY, doorZ},  // through the door
            {0.0f, floorY, doorZ - 1.3f},     // into the aisle
            {0.0f, floorY, seatZ},            // beside its row
            {seatX, floorY, seatZ},           // the seat
        };
        int index = 0;
        for (const Vec3& p : points) {
            GameObject& point = world.CreateObject("WayPoint" + std::to_string(index++), &group);
            point.SetLocalPosition(p);
        }
    }
}

}  // namespace

// `index` counts from 0, and the order of the table decides which bus has which style. The log
// counts from 1, so index 4 is reported as bus 5.
BusStyle StyleOfBus(int index) {
    static constexpr BusStyle kStyles[] = {BusStyle::CityBus, BusStyle::MidiBus, BusStyle::Coach, BusStyle::DoubleDecker};
    if (index < 0 || index >= static_cast<int>(std::size(kStyles))) {
        engine::Log("bus prefab: there is no bus " + std::to_string(index + 1) + "; it is drawn as a city bus");
        return BusStyle::CityBus;
    }
    return kStyles[index];
}

std::string RouteSign(BusStyle style) {
    switch (style) {
        case BusStyle::MidiBus: return "7 STATION";
        case BusStyle::Coach: return "X1 AIRPORT";
        case BusStyle::DoubleDecker: return "24 PARK";
        case BusStyle::CityBus: break;
    }
    return "12 CENTRE";
}

float BusRoofHeight(const vehicle::VehicleTuning& tuning) { return tuning.chassisHalfExtents.y * 2.0f + 0.15f; }

// A point at road level, 1.3 m out from the bus's side, in bus coordinates; BuildWayPoints starts
// its paths here. A half width of 1.275 gives x = 2.575.
engine::Vec3 FrontDoorOutside(const vehicle::VehicleTuning& tuning) {
    return {tuning.chassisHalfExtents.x + 1.3f, -kRideHeight, FrontDoorZ(tuning)};
}

engine::GameObject& BuildBus(engine::World& world, const BusDefinition& def) {
    static const Shapes shapes;
    GameObject& bus = world.CreateObject(def.name, nullptr, false);
    bus.SetLayer(def.physicsLayer);
    vehicle::CarController::Equip(bus, def.tuning);
    BuildShell(world, bus, def, shapes);
    BuildCabin(world, bus, def, shapes);
    BuildDoors(world, bus, def, shapes);
    auto& gear = bus.AddComponent<BusRunningGear>();
    BuildWheels(world, bus, def, shapes, gear);
    BuildRearLamps(world, bus, def, shapes, gear);
    BuildHeadlights(world, bus, def, shapes);
    BuildCameras(world, bus, def);
    BuildEffects(world, bus, def);
    BuildWayPoints(world, bus, def);
    return bus;
}

}  // namespace scenes
