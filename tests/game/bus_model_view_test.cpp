// The bus models as the player sees them: the cabin view of each bus looks out through its
// windscreen at the road, over a dashboard and a steering wheel, and no two faces of a model lie
// in one plane over each other with different looks (they would flicker as the depth test
// picks one or the other from frame to frame).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "packages/vehicle/vehicle_presets.h"
#include "engine/anim/animator.h"
#include "engine/physics/rigid_body.h"
#include "scenes/bus_prefab.h"
#include "scenes/passenger_prefab.h"

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr float kAspect = 16.0f / 9.0f;  // the widest screen the game is laid out for

// One triangle of the model in world space; `normal` points out of its front (the side drawn).
struct Face {
    Vec3 a, b, c, normal;
    const engine::Material* material = nullptr;
    std::string piece;
};

std::string PathOf(const GameObject& o, const GameObject& root) {
    std::string path = o.Name();
    for (const GameObject* p = o.Parent(); p && p != &root; p = p->Parent()) path = p->Name() + "/" + path;
    return path;
}

// Every face the bus can draw, hidden parts (the headlights) included.
std::vector<Face> FacesOf(const GameObject& bus) {
    std::vector<Face> faces;
    for (const engine::MeshRenderer* r : bus.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        if (!r->mesh || !r->material) continue;
        const engine::MeshData& data = r->mesh->Data();
        const GameObject& o = r->Object();
        for (size_t i = 0; i + 2 < data.indices.size(); i += 3) {
            Face f{o.TransformPoint(data.positions[data.indices[i]]), o.TransformPoint(data.positions[data.indices[i + 1]]),
                   o.TransformPoint(data.positions[data.indices[i + 2]]), {}, r->material.get(), PathOf(o, bus)};
            f.normal = engine::Normalized(engine::Cross(f.b - f.a, f.c - f.a));
            if (f.normal == Vec3{}) continue;  // degenerate
            faces.push_back(f);
        }
    }
    return faces;
}

bool Opaque(const engine::Material& m) { return !(m.transparent && m.color.a < 1.0f); }

// Whether two materials draw the same (then a shared plane shows no flicker).
bool SameLook(const engine::Material& x, const engine::Material& y) {
    return &x == &y || (x.color.r == y.color.r && x.color.g == y.color.g && x.color.b == y.color.b && x.color.a == y.color.a &&
                        x.specular == y.specular && x.unlit == y.unlit && x.transparent == y.transparent &&
                        x.mainTexture == y.mainTexture);
}

// Where the segment from `origin` along `dir` (unit) meets the triangle, metres; < 0 for no hit.
float RayHit(const Face& f, Vec3 origin, Vec3 dir) {
    const Vec3 e1 = f.b - f.a, e2 = f.c - f.a;
    const Vec3 p = engine::Cross(dir, e2);
    const float det = engine::Dot(e1, p);
    if (std::fabs(det) < 1e-9f) return -1.0f;
    const Vec3 s = origin - f.a;
    const float u = engine::Dot(s, p) / det;
    if (u < 0.0f || u > 1.0f) return -1.0f;
    const Vec3 q = engine::Cross(s, e1);
    const float v = engine::Dot(dir, q) / det;
    if (v < 0.0f || u + v > 1.0f) return -1.0f;
    return engine::Dot(e2, q) / det;
}

// The distance from `p` to the nearest point of the triangle.
float DistanceTo(const Face& f, Vec3 p) {
    // Inside the prism over the triangle: the distance to its plane; otherwise to its nearest edge.
    const Vec3 n = f.normal;
    const Vec3 corners[] = {f.a, f.b, f.c};
    bool inside = true;
    for (int i = 0; i < 3; ++i)
        if (engine::Dot(engine::Cross(corners[(i + 1) % 3] - corners[i], p - corners[i]), n) < 0.0f) inside = false;
    if (inside) return std::fabs(engine::Dot(p - f.a, n));
    float best = 1e9f;
    for (int i = 0; i < 3; ++i) {
        const Vec3 a = corners[i], ab = corners[(i + 1) % 3] - a;
        const float t = std::clamp(engine::Dot(p - a, ab) / std::max(engine::Dot(ab, ab), 1e-12f), 0.0f, 1.0f);
        best = std::min(best, engine::Length(p - (a + ab * t)));
    }
    return best;
}

// Whether two triangles of one plane (normal `n`) share an area wider than a hair, not only an
// edge or a corner: no edge of either separates them by less than that (separating axes).
bool OverlapInPlane(const Face& x, const Face& y, Vec3 n) {
    constexpr float kHair = 2e-4f;
    const Vec3 xs[] = {x.a, x.b, x.c}, ys[] = {y.a, y.b, y.c};
    for (const Vec3* tri : {xs, ys})
        for (int i = 0; i < 3; ++i) {
            const Vec3 axis = engine::Normalized(engine::Cross(n, tri[(i + 1) % 3] - tri[i]));
            float xMin = 1e9f, xMax = -1e9f, yMin = 1e9f, yMax = -1e9f;
            for (const Vec3& p : xs) xMin = std::min(xMin, engine::Dot(p, axis)), xMax = std::max(xMax, engine::Dot(p, axis));
            for (const Vec3& p : ys) yMin = std::min(yMin, engine::Dot(p, axis)), yMax = std::max(yMax, engine::Dot(p, axis));
            if (std::min(xMax, yMax) - std::max(xMin, yMin) < kHair) return false;
        }
    return true;
}

class BusModelViewTest : public ::testing::Test {
protected:
    engine::World world;

    BusModelViewTest() { world.CreateSystem<engine::PhysicsWorld>(); }

    static vehicle::VehicleTuning LoadBus(int index) {
        std::string error;
        auto t = vehicle::BusPresets(BUSLINE_SOURCE_DIR "/assets").Load(index, error);
        EXPECT_TRUE(t) << error;
        return t.value_or(vehicle::VehicleTuning{});
    }
    // Bus `index` (0-based) in its own style, at the origin facing +z.
    GameObject& Bus(int index) {
        scenes::BusDefinition def{"Bus" + std::to_string(index + 1), LoadBus(index)};
        def.style = scenes::StyleOfBus(index);
        return scenes::BuildBus(world, def);
    }
};

// Whether a world point shows on a 16:9 screen of `camera`, with `margin` of the half-size to spare.
bool InView(const engine::Camera& camera, Vec3 point, float margin = 0.0f) {
    const Vec3 ndc = camera.WorldToNdc(point, kAspect);
    return ndc.z > -1.0f && ndc.z < 1.0f && std::fabs(ndc.x) <= 1.0f - margin && std::fabs(ndc.y) <= 1.0f - margin;
}

TEST_F(BusModelViewTest, TheCabinViewLooksThroughTheWindscreenAtTheRoadAhead) {
    for (int index = 0; index < vehicle::BusPresets::kBusCount; ++index) {
        SCOPED_TRACE("bus " + std::to_string(index + 1));
        GameObject& bus = Bus(index);
        const std::vector<Face> faces = FacesOf(bus);
        GameObject* cabin = bus.Find("DriverCamera");
        ASSERT_NE(cabin, nullptr);
        const auto* camera = cabin->GetComponent<engine::Camera>();
        ASSERT_NE(camera, nullptr);
        const Vec3 eye = cabin->Position();
        const float front = LoadBus(index).chassisHalfExtents.z;

        // The road from a few metres past the bumper to far ahead, in the driver's lane and
        // either side of it, and the horizon straight ahead.
        std::vector<Vec3> targets;
        for (float ahead : {7.0f, 12.0f, 25.0f, 60.0f})
            for (float side : {-1.5f, 0.0f, 1.5f}) targets.push_back({eye.x + side, -scenes::kRideHeight, front + ahead});
        targets.push_back(eye + cabin->Forward() * 150.0f);
        for (const Vec3& target : targets) {
            SCOPED_TRACE("towards " + std::to_string(target.x) + ", " + std::to_string(target.y) + ", " + std::to_string(target.z));
            EXPECT_TRUE(InView(*camera, target)) << "the road ahead is off the screen";
            const Vec3 dir = engine::Normalized(target - eye);
            const float reach = engine::Distance(target, eye);
            for (const Face& f : faces) {
                if (!Opaque(*f.material) || engine::Dot(f.normal, eye - f.a) <= 0.0f) continue;  // see-through or turned away
                const float t = RayHit(f, eye, dir);
                if (t > 0.0f && t < reach) {
                    ADD_FAILURE() << "the view is blocked by " << f.piece << " " << t << " m from the eye";
                    break;
                }
            }
        }

        // Nothing of the bus so close that the near plane would cut it open.
        const float halfHeight = camera->nearClip * std::tan(camera->fieldOfView * 0.5f * engine::Quat::kDegToRad);
        const float cornerReach = std::sqrt(camera->nearClip * camera->nearClip + halfHeight * halfHeight * (1.0f + kAspect * kAspect));
        for (const Face& f : faces)
            if (DistanceTo(f, eye) <= cornerReach) {
                ADD_FAILURE() << f.piece << " is within " << cornerReach << " m of the eye";
                break;
            }

        // The cabin in the lower part of the view: the steering wheel and the dashboard's top.
        GameObject* wheel = bus.Find("Cabin/SteeringWheel");
        GameObject* dashboard = bus.Find("Cabin/Dashboard");
        GameObject* windscreen = bus.Find("Shell/Windscreen");
        const auto* glass = windscreen ? windscreen->GetComponent<engine::MeshRenderer>() : nullptr;
        if (!wheel || !dashboard || !glass) {
            ADD_FAILURE() << "a cabin without a steering wheel, a dashboard or a windscreen";
            bus.Destroy();
            continue;
        }
        EXPECT_TRUE(InView(*camera, wheel->Position(), 0.05f)) << "the steering wheel is off the screen";
        EXPECT_LT(camera->WorldToNdc(wheel->Position(), kAspect).y, 0.0f) << "the wheel belongs in the lower half";
        const Vec3 dashTop = dashboard->Position() + Vec3::Up() * (dashboard->LossyScale().y * 0.5f);
        EXPECT_TRUE(InView(*camera, dashTop, 0.05f)) << "the dashboard is off the screen";
        // The windscreen is glass to look through and is there to look through.
        EXPECT_FALSE(Opaque(*glass->material));
        EXPECT_GT(glass->material->color.a, 0.05f) << "glass that cannot be seen at all";
        bus.Destroy();
    }
}

TEST_F(BusModelViewTest, NoTwoFacesOfABusLieOverEachOtherInOnePlaneWithDifferentLooks) {
    for (int index = 0; index < vehicle::BusPresets::kBusCount; ++index) {
        SCOPED_TRACE("bus " + std::to_string(index + 1));
        GameObject& bus = Bus(index);
        const std::vector<Face> faces = FacesOf(bus);
        std::vector<std::string> clashes;  // one line per pair of pieces and facing
        for (size_t i = 0; i < faces.size(); ++i)
            for (size_t j = i + 1; j < faces.size(); ++j) {
                const Face& x = faces[i];
                const Face& y = faces[j];
                if (engine::Dot(x.normal, y.normal) < 0.9999f) continue;  // facing apart: one is never drawn with the other
                if (std::fabs(engine::Dot(y.a - x.a, x.normal)) > 1e-3f || std::fabs(engine::Dot(y.b - x.a, x.normal)) > 1e-3f ||
                    std::fabs(engine::Dot(y.c - x.a, x.normal)) > 1e-3f)
                    continue;
                if (SameLook(*x.material, *y.material) || !OverlapInPlane(x, y, x.normal)) continue;
                const std::string clash = x.piece + " and " + y.piece + " facing (" + std::to_string(x.normal.x) + ", " +
                                          std::to_string(x.normal.y) + ", " + std::to_string(x.normal.z) + ")";
                if (std::find(clashes.begin(), clashes.end(), clash) == clashes.end()) clashes.push_back(clash);
            }
        for (const std::string& clash : clashes) ADD_FAILURE() << clash << " share a plane";
        bus.Destroy();
    }
}

// The stripes are paint on the body: their faces stand off the body's, outside it.
TEST_F(BusModelViewTest, TheStripesStandOutsideTheBody) {
    for (int index = 0; index < vehicle::BusPresets::kBusCount; ++index) {
        SCOPED_TRACE("bus " + std::to_string(index + 1));
        GameObject& bus = Bus(index);
        const Vec3 half = LoadBus(index).chassisHalfExtents;
        int stripes = 0;
        // Each stripe (a ring of pieces round the hollow body) and the painted band it lies on.
        for (const auto& [name, bandName] : {std::pair{"Stripe", "Shell/Lower"}, std::pair{"DeckStripe", "Shell/DeckLine"}}) {
            std::vector<GameObject*> pieces;
            for (GameObject* piece : bus.Find("Shell")->Children())
                if (piece->Name() == name) pieces.push_back(piece);
            GameObject* band = bus.Find(bandName);
            if (pieces.empty()) continue;
            ++stripes;
            ASSERT_NE(band, nullptr) << bandName;
            Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
            for (GameObject* piece : pieces) {
                const Vec3 size = piece->LossyScale(), at = piece->Position();
                lo = {std::min(lo.x, at.x - size.x * 0.5f), std::min(lo.y, at.y - size.y * 0.5f), std::min(lo.z, at.z - size.z * 0.5f)};
                hi = {std::max(hi.x, at.x + size.x * 0.5f), std::max(hi.y, at.y + size.y * 0.5f), std::max(hi.z, at.z + size.z * 0.5f)};
            }
            EXPECT_GE(hi.x - half.x, 0.003f) << name << ": its right side is not off the body's";
            EXPECT_LE(lo.x + half.x, -0.003f) << name << ": its left side is not off the body's";
            EXPECT_GE(hi.z - half.z, 0.003f) << name << ": its front is not off the body's";
            EXPECT_LE(lo.z + half.z, -0.003f) << name << ": its back is not off the body's";
            // Its top and bottom edges are not flush with the band's.
            const float bandTop = band->Position().y + band->LossyScale().y * 0.5f, bandBottom = band->Position().y - band->LossyScale().y * 0.5f;
            for (float edge : {hi.y, lo.y})
                for (float bandEdge : {bandTop, bandBottom})
                    EXPECT_GE(std::fabs(edge - bandEdge), 0.003f) << name << " is flush with " << bandName << " at " << edge;
        }
        EXPECT_GE(stripes, 1);
        bus.Destroy();
    }
}

}  // namespace

namespace {

// Whether anything opaque of the bus but `target` stands between `eye` and `point`.
std::string BlockerBetween(const std::vector<Face>& faces, Vec3 eye, Vec3 point, const std::string& target) {
    const Vec3 dir = engine::Normalized(point - eye);
    const float reach = engine::Distance(point, eye) - 0.01f;
    for (const Face& f : faces) {
        if (f.piece == target || !Opaque(*f.material) || engine::Dot(f.normal, eye - f.a) <= 0.0f) continue;
        const float t = RayHit(f, eye, dir);
        if (t > 0.0f && t < reach) return f.piece;
    }
    return "";
}

// The seats stand in a hollow body behind tinted glass: from beside the bus and from behind it,
// at a grown-up's eye height on the pavement or a little above (a chase camera's), the backs of
// the seats show through the side windows and the rear window. The glass is see-through but
// not clear.
TEST_F(BusModelViewTest, TheSeatsShowThroughTheSideAndRearWindows) {
    for (int index = 0; index < vehicle::BusPresets::kBusCount; ++index) {
        SCOPED_TRACE("bus " + std::to_string(index + 1));
        GameObject& bus = Bus(index);
        const Vec3 half = LoadBus(index).chassisHalfExtents;
        const std::vector<Face> faces = FacesOf(bus);
        int seen = 0, looked = 0;
        GameObject* rearmost = nullptr;
        for (GameObject* piece : bus.Find("Shell")->Children()) {
            if (piece->Name() != "SeatBack") continue;
            if (!rearmost || piece->Position().z < rearmost->Position().z) rearmost = piece;
            // A hand's width under the top of the seat's back, on the side nearer the window.
            const Vec3 at = piece->Position(), size = piece->LossyScale();
            const float side = at.x > 0.0f ? 1.0f : -1.0f;
            const Vec3 point{at.x + side * size.x * 0.3f, at.y + size.y * 0.5f - 0.08f, at.z};
            const Vec3 eye{side * (half.x + 4.0f), point.y + 1.6f, at.z + 1.0f};
            ++looked;
            const std::string blocker = BlockerBetween(faces, eye, point, PathOf(*piece, bus));
            if (blocker.empty()) ++seen;
            else if (blocker.find("Pillar") == std::string::npos) ADD_FAILURE() << "a seat back is hidden behind " << blocker;
        }
        ASSERT_GT(looked, 4);
        EXPECT_GE(seen * 4, looked * 3) << seen << " of " << looked << " seat backs show through the side windows";
        // From behind, through the rear window, the last row shows.
        ASSERT_NE(rearmost, nullptr);
        const Vec3 back = rearmost->Position() + Vec3{0.0f, rearmost->LossyScale().y * 0.5f - 0.08f, 0.0f};
        const Vec3 behind{back.x, back.y + 1.0f, -half.z - 7.0f};
        EXPECT_EQ(BlockerBetween(faces, behind, back, PathOf(*rearmost, bus)), "") << "the rear window hides the last row";
        // The glass in the way is tinted: neither clear nor opaque.
        for (const char* name : {"Shell/Windows/SideGlass", "Shell/RearGlass"}) {
            GameObject* glass = bus.Find(name);
            ASSERT_NE(glass, nullptr) << name;
            const auto& look = *glass->GetComponent<engine::MeshRenderer>()->material;
            EXPECT_FALSE(Opaque(look)) << name;
            EXPECT_GT(look.color.a, 0.2f) << name << " is as clear as air";
        }
        bus.Destroy();
    }
}

// The destination display spells the bus's route in lit lamps on a black panel over the
// windscreen: every lamp on the panel's face, the whole text inside its edges, and a different
// route on each of the four buses.
TEST_F(BusModelViewTest, TheDestinationDisplaySpellsTheRouteOnItsPanel) {
    std::vector<std::string> routes;
    for (int index = 0; index < vehicle::BusPresets::kBusCount; ++index) {
        SCOPED_TRACE("bus " + std::to_string(index + 1));
        GameObject& bus = Bus(index);
        const std::string route = scenes::RouteSign(scenes::StyleOfBus(index));
        EXPECT_EQ(std::find(routes.begin(), routes.end(), route), routes.end()) << route << " is another bus's route";
        routes.push_back(route);
        GameObject* panel = bus.Find("Shell/DestinationPanel");
        GameObject* text = bus.Find("Shell/DestinationText");
        ASSERT_TRUE(panel && text);
        const auto* lamps = text->GetComponent<engine::MeshRenderer>();
        ASSERT_TRUE(lamps && lamps->mesh);
        EXPECT_TRUE(lamps->material->unlit) << "the lamps are lit, day and night";
        const Vec3 at = panel->Position(), size = panel->LossyScale();
        float left = 1e9f, right = -1e9f;
        for (const Vec3& p : lamps->mesh->Data().positions) {
            const Vec3 w = text->TransformPoint(p);
            EXPECT_LE(std::fabs(w.x - at.x), size.x * 0.5f) << "a lamp past the panel's side";
            EXPECT_LE(std::fabs(w.y - at.y), size.y * 0.5f) << "a lamp over or under the panel";
            EXPECT_GT(w.z, at.z - size.z * 0.5f) << "a lamp behind the panel";
            left = std::min(left, w.x);
            right = std::max(right, w.x);
        }
        // Each character is three lamps wide with a gap of one: the text reaches across them all.
        const float lamp = 0.02f;
        EXPECT_GT(right - left, lamp * (4.0f * static_cast<float>(route.size()) - 2.0f)) << "characters of " << route << " stay dark";
        bus.Destroy();
    }
}

// Seated on their seats, as the level seats them (each figure at the end of its path, its
// animator's "Sit" on), the passengers' heads show from the pavement beside the bus through the
// side windows, over the seats' backs.
TEST_F(BusModelViewTest, SeatedPassengersShowThroughTheSideWindows) {
    for (int index = 0; index < vehicle::BusPresets::kBusCount; ++index) {
        SCOPED_TRACE("bus " + std::to_string(index + 1));
        GameObject& bus = Bus(index);
        bus.GetComponent<engine::RigidBody>()->SetKinematic(true);
        bus.SetActive(true);
        const Vec3 half = LoadBus(index).chassisHalfExtents;
        std::vector<GameObject*> figures;
        for (int group = 1; group <= scenes::kPassengerFigureCount; ++group) {
            GameObject* seat = bus.Find("WayPoints" + std::to_string(group))->Children().back();
            GameObject& person = scenes::BuildPassenger(world, seat, {scenes::kPassengerFigures[group - 1], {}, 0.0f, 0});
            person.GetComponent<engine::RigidBody>()->SetKinematic(true);
            person.GetComponent<engine::Animator>()->SetBool("Sit", true);
            figures.push_back(&person);
        }
        for (int i = 0; i < 60; ++i) world.Step(1.0 / 60.0);
        const std::vector<Face> faces = FacesOf(bus);
        int pillared = 0;
        for (GameObject* person : figures) {
            SCOPED_TRACE(person->Name());
            const Vec3 at = bus.InverseTransformPoint(person->Find("Body")->Position());
            const float side = at.x > 0.0f ? 1.0f : -1.0f;
            const Vec3 eye = bus.TransformPoint({side * (half.x + 4.0f), at.y + 1.4f, at.z + 0.6f});
            const Vec3 headAt = [&] {
                for (const engine::MeshRenderer* r : person->GetComponentsInChildren<engine::MeshRenderer>())
                    if (r->Object().Name() == "Head") return r->Object().Position();
                return Vec3{};
            }();
            ASSERT_NE(headAt, Vec3{}) << "a figure without a head";
            const Vec3 dir = engine::Normalized(headAt - eye);
            const float reach = engine::Distance(headAt, eye) - 0.14f;  // to the head's near side
            for (const Face& f : faces) {
                if (f.piece.find(person->Name()) != std::string::npos || !Opaque(*f.material) || engine::Dot(f.normal, eye - f.a) <= 0.0f) continue;
                const float t = RayHit(f, eye, dir);
                if (t > 0.0f && t < reach) {
                    // A window pillar may stand in the way from one place; then it is beside it.
                    if (f.piece.find("Pillar") != std::string::npos) ++pillared;
                    else ADD_FAILURE() << "the seated figure's head is hidden behind " << f.piece;
                    break;
                }
            }
        }
        EXPECT_LE(pillared, 1) << "the pillars hide most of the passengers";
        bus.Destroy();
        for (int i = 0; i < 2; ++i) world.Step(1.0 / 60.0);
    }
}

}  // namespace
