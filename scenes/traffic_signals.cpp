/*
 * Builds a post with a three-lamp head for each signalled approach lane, then keeps the lit lamps
 * in step with the junction gates. The build step creates both a dark and a lit lens for each lamp
 * and records the lit ones in a list of heads on one component. On every update that component
 * asks each head's gate for its lane's aspect at the manager's signal time, and touches the lenses
 * only when the answer differs from the one last shown.
 */
#include "scenes/traffic_signals.h"

#include <memory>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/render/mesh_primitives.h"
#include "packages/traffic/junction_gate.h"
#include "packages/traffic/lane_path.h"
#include "packages/traffic/traffic_manager.h"
#include "scenes/scene_kit.h"

namespace scenes {
namespace {

using engine::GameObject;
using engine::Vec3;

constexpr float kKerbOffsetM = 3.6f;   // from the lane's centre to the pole, to the right
constexpr float kPoleHeightM = 3.4f;
constexpr float kLampSpacingM = 0.34f;

// Drops the height, so a sloping lane still gets a level offset: heading +z gives +x, which puts
// the pole 3.6 m to that side.
Vec3 RightOf(Vec3 d) { return engine::Normalized(Vec3{d.z, 0.0f, -d.x}); }

struct SignalLook {
    std::shared_ptr<engine::Mesh> cube = engine::primitives::Cube();
    std::shared_ptr<engine::Mesh> pole = engine::primitives::Cylinder(0.5f, 1.0f, 10);
    std::shared_ptr<engine::Material> metal = Paint({0.20f, 0.21f, 0.22f, 1}, 0.3f);
    std::shared_ptr<engine::Material> housing = Paint({0.08f, 0.08f, 0.09f, 1}, 0.2f);
    std::shared_ptr<engine::Material> dark[3] = {Paint({0.22f, 0.05f, 0.04f, 1}, 0.6f), Paint({0.24f, 0.16f, 0.03f, 1}, 0.6f),
                                                 Paint({0.04f, 0.18f, 0.08f, 1}, 0.6f)};
    std::shared_ptr<engine::Material> lit[3] = {Glow({1.0f, 0.12f, 0.08f, 1}), Glow({1.0f, 0.70f, 0.10f, 1}),
                                                Glow({0.20f, 1.0f, 0.45f, 1})};
};

// The index is shared by the dark and lit materials, the head's lenses and the lamps' heights, so
// their order must change together. A value outside the enum falls back to red.
int AspectIndex(traffic::SignalAspect a) {
    switch (a) {
        case traffic::SignalAspect::Red: return 0;
        case traffic::SignalAspect::Amber: return 1;
        case traffic::SignalAspect::Green: return 2;
    }
    return 0;
}

}  // namespace

void TrafficSignalLamps::OnUpdate() {
    if (GetWorld().Service<engine::PosesUnseen>()) return;  // headless: nobody sees the lamps
    const traffic::TrafficManager* m = manager.Get();
    if (!m) return;
    const double seconds = m->SignalSeconds();
    for (Head& head : heads) {
        const traffic::JunctionGate* gate = m->Gate(head.node);
        if (!gate) continue;
        const int aspect = AspectIndex(gate->AspectFor(head.lane, seconds));
        // Since `shown` starts at -1, the first aspect read always gets through and lights a lamp.
        if (aspect == head.shown) continue;
        head.shown = aspect;
        for (int i = 0; i < 3; ++i)
            if (GameObject* lens = head.lit[i].Get()) lens->SetActive(i == aspect);
    }
}

GameObject& BuildTrafficSignals(engine::World& world, GameObject& parent, traffic::TrafficManager& manager) {
    GameObject& root = world.CreateObject("TrafficSignals", &parent);
    auto& lamps = root.AddComponent<TrafficSignalLamps>();
    lamps.manager = engine::RefTo(&manager);
    const SignalLook look;
    const traffic::RoadGraph& graph = manager.Graph();
    for (int node : manager.SignalledJunctions()) {
        const traffic::JunctionGate* gate = manager.Gate(node);
        for (int lane : graph.Nodes()[static_cast<size_t>(node)].incoming) {
            // A lane with a negative signal group gets no post.
            if (!gate || gate->SignalGroupOf(lane) < 0) continue;
            const traffic::LanePath& path = graph.Lanes()[static_cast<size_t>(lane)].path;
            const Vec3 end = path.Points().back(), ahead = path.EndDirection();
            GameObject& post = world.CreateObject("SignalPost", &root);
            post.SetPositionAndRotation(end + RightOf(ahead) * kKerbOffsetM,
                                        engine::Quat::AngleAxis(traffic::YawDegrees(ahead) + 180.0f, Vec3::Up()));
            // The post's +z faces the arriving cars.
            Piece(world, &post, "Pole", look.pole, look.metal, {0.0f, kPoleHeightM * 0.5f, 0.0f}, {0.14f, kPoleHeightM, 0.14f});
            const float top = kPoleHeightM - 0.1f;
            Piece(world, &post, "Head", look.cube, look.housing, {0.0f, top, 0.14f}, {0.36f, 1.08f, 0.2f});
            TrafficSignalLamps::Head head{node, lane, {}, -1};
            for (int i = 0; i < 3; ++i) {
                // With `top` at 3.3 m the centres are red 3.64, amber 3.30 and green 2.96.
                const Vec3 at{0.0f, top + kLampSpacingM * static_cast<float>(1 - i), 0.25f};
                Piece(world, &post, "Lamp", look.cube, look.dark[i], at, {0.24f, 0.24f, 0.03f});
                // Sits 0.02 m in front of the dark lens and is slightly larger, so it covers that
                // lens while active.
                GameObject& lens = Piece(world, &post, "LitLamp", look.cube, look.lit[i], at + Vec3{0.0f, 0.0f, 0.02f},
                                         {0.25f, 0.25f, 0.03f});
                // All lamps start dark; the first update that finds a gate lights one.
                lens.SetActive(false);
                head.lit[i] = engine::RefTo(&lens);
            }
            lamps.heads.push_back(head);
        }
    }
    return root;
}

}  // namespace scenes
