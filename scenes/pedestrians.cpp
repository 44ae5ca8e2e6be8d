/*
 * Plans short straight walks along a city's pavements, gives each one a figure, and moves the
 * figures every frame. PlanPedestrianWalks proposes a stretch on either side of each road segment,
 * drops the unsuitable ones, then shuffles and thins the rest; BuildPedestrians builds a figure
 * for each and hands both to the crowd. From then on the PavementWalk is the truth and the
 * figure's transform is only written from it, so a hidden figure keeps walking and reappears where
 * it should be. Random draws are seeded from the level number, so adding or reordering a draw
 * changes the people of a level.
 */
#include "scenes/pedestrians.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "game/level/level_ground.h"
#include "game/level/passenger_move.h"
#include "scenes/city_streets.h"
#include "scenes/level_world.h"
#include "scenes/passenger_prefab.h"
#include "scenes/scene_rng.h"

namespace scenes {
namespace {

using engine::GameObject;
using engine::Vec3;
using game::LevelDefinition;

constexpr float kWalkLineM = 3.4f;      // from the road's edge, the middle of the pavement
// With the line at 3.4 m, samples from 2.5 to 4.3 m off the road's edge pass.
constexpr float kWalkBandM = 0.9f;      // either side of it a walk may keep to
constexpr float kNearRouteM = 80.0f;    // a walk's middle from some place of the route
constexpr float kApartM = 12.0f;        // between the middles of two walks
constexpr float kFromStopM = 12.0f;     // from a stop, the drop point or the start

float FlatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Samples at most 2 m apart, both ends included: 13 m gives 7 steps and 8 samples. Near a crossing
// road the nearest edge gets closer than 2.5 m, which rejects the walk. At least one step keeps
// the division below valid when a and b coincide.
bool OnPavement(const LevelDefinition& level, Vec3 a, Vec3 b) {
    const float length = FlatDistance(a, b);
    const int steps = std::max(1, static_cast<int>(std::ceil(length / 2.0f)));
    for (int i = 0; i <= steps; ++i) {
        const Vec3 p = a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps));
        const float edge = game::NearestRoadEdge(level, p.x, p.z).edgeDistance;
        if (edge < kWalkLineM - kWalkBandM || edge > kWalkLineM + kWalkBandM) return false;
    }
    return true;
}

// Checks nine points including both ends, at most 4.25 m apart on a 34 m walk. Waiting passengers
// have their own smaller 4 m radius, since they may stand away from the stop's centre.
bool ClearOfStops(const LevelDefinition& level, Vec3 a, Vec3 b) {
    for (int i = 0; i <= 8; ++i) {
        const Vec3 p = a + (b - a) * (static_cast<float>(i) / 8.0f);
        for (const auto& stop : level.stops) {
            if (FlatDistance(p, stop.volume.pose.position) < kFromStopM) return false;
            for (const auto& waiting : stop.passengers)
                if (FlatDistance(p, waiting.position) < 4.0f) return false;
        }
        if (FlatDistance(p, level.dropPoint.pose.position) < kFromStopM || FlatDistance(p, level.start.position) < kFromStopM) return false;
    }
    return true;
}

// Measures to the route's known places only, not to the road between them, so pavement halfway
// along a long leg can count as far away.
float FromRoute(const LevelDefinition& level, Vec3 p) {
    float best = FlatDistance(p, level.start.position);
    best = std::min(best, FlatDistance(p, level.dropPoint.pose.position));
    for (const auto& stop : level.stops) best = std::min(best, FlatDistance(p, stop.volume.pose.position));
    for (const auto& cp : level.checkpoints) best = std::min(best, FlatDistance(p, cp.volume.pose.position));
    return best;
}

}  // namespace

float PavementWalk::Length() const { return FlatDistance(a, b); }

// The early return also keeps a walk of no length away from the fmod below, where a zero divisor
// would give NaN.
void PavementWalk::Advance(float seconds) {
    const float length = Length();
    if (length <= 0.0f || seconds <= 0.0f || speed <= 0.0f) return;
    float step = speed * seconds;
    // Long steps (a hitch) go round the walk whole times first.
    step = std::fmod(step, 2.0f * length);
    // Each pass either ends inside the current leg or reaches an end and turns. On a 10 m walk at
    // 8 m going forward, a step of 5 uses 2 to reach b, turns, and ends at 7 heading for a.
    while (step > 0.0f) {
        const float room = forward ? length - along : along;
        if (step < room) {
            along += forward ? step : -step;
            break;
        }
        along = forward ? length : 0.0f;
        step -= room;
        forward = !forward;
    }
    along = std::clamp(along, 0.0f, length);
}

Vec3 PavementWalk::Position() const {
    const float length = Length();
    if (length <= 0.0f) return a;
    return a + (b - a) * (std::clamp(along, 0.0f, length) / length);
}

// Takes x before z because yaw 0 faces +z: a walk towards +x gives 90 degrees.
float PavementWalk::YawDeg() const {
    const Vec3 way = forward ? b - a : a - b;
    return std::atan2(way.x, way.z) / engine::Quat::kDegToRad;
}

std::vector<PavementWalk> PlanPedestrianWalks(const LevelDefinition& level, size_t most) {
    std::vector<PavementWalk> candidates;
    SceneRng rng(0x6a09e667u + static_cast<uint32_t>(level.level) * 0x85ebca6bu, 0x77);
    for (const auto& road : level.roads) {
        const float half = road.widthM * 0.5f;
        // Written as i + 1 < size because size() - 1 would wrap round for a road with no points.
        for (size_t i = 0; i + 1 < road.points.size(); ++i) {
            const Vec3 p = road.points[i], q = road.points[i + 1];
            const float length = FlatDistance(p, q);
            // Repeated road points have no direction and would divide by zero below.
            if (length <= 0.0f) continue;
            const Vec3 dir{(q.x - p.x) / length, 0.0f, (q.z - p.z) / length};
            const Vec3 right{dir.z, 0.0f, -dir.x};
            for (const float side : {-1.0f, 1.0f}) {
                // Measured from the road's centre line: an 8 m wide road gives 6.9 to 7.9 m. The
                // half metre of scatter stays inside the band that OnPavement accepts.
                const float offset = half + kWalkLineM + rng.Range(-0.5f, 0.5f);
                const Vec3 a = p + right * (side * offset);
                // The walk starts beside p and may run past q, as its length ignores the
                // segment's; OnPavement then drops it if the road bends away.
                const Vec3 b = a + dir * rng.Range(12.0f, 34.0f);
                const Vec3 middle = (a + b) * 0.5f;
                if (FromRoute(level, middle) > kNearRouteM) continue;
                if (!OnPavement(level, a, b) || !ClearOfStops(level, a, b)) continue;
                PavementWalk walk;
                // Only the ends are set to the ground's height; in between, Position() follows the
                // straight line joining them.
                walk.a = {a.x, FlattenedGroundHeight(level, a.x, a.z) + kPavementLiftM, a.z};
                walk.b = {b.x, FlattenedGroundHeight(level, b.x, b.z) + kPavementLiftM, b.z};
                walk.speed = rng.Range(1.05f, 1.5f);
                walk.along = rng.Range(0.0f, walk.Length());
                walk.forward = rng.Unit() < 0.5f;
                candidates.push_back(walk);
            }
        }
    }
    // A Fisher-Yates shuffle with the level's own generator. Without it the loop below would take
    // its walks from the first roads in the list and could reach the limit before the others.
    for (size_t i = candidates.size(); i > 1; --i) std::swap(candidates[i - 1], candidates[rng.Next() % i]);
    std::vector<PavementWalk> chosen;
    // Greedy: a walk is kept if its middle is at least 12 m from those already kept. Only middles
    // count, so two 30 m walks with middles 15 m apart may still overlap.
    for (const PavementWalk& walk : candidates) {
        if (chosen.size() >= most) break;
        const Vec3 middle = (walk.a + walk.b) * 0.5f;
        bool apart = true;
        for (const PavementWalk& other : chosen)
            if (FlatDistance(middle, (other.a + other.b) * 0.5f) < kApartM) apart = false;
        if (apart) chosen.push_back(walk);
    }
    return chosen;
}

void PedestrianCrowd::Add(GameObject& figure, PavementWalk walk) {
    walkers_.push_back({engine::RefTo(&figure), walk});
    figure.SetLocalPosition(walk.Position());
    figure.SetLocalEulerAngles({0.0f, walk.YawDeg(), 0.0f});
}

// A bad index is logged and gives a shared default walk, so the reference is valid either way. A
// reference to a real walk lasts only until the next Add, which may move the vector's storage.
const PavementWalk& PedestrianCrowd::Walk(size_t i) const {
    static const PavementWalk kNone{};
    if (i >= walkers_.size()) {
        engine::Log("pedestrians: no walker " + std::to_string(i) + " of " + std::to_string(walkers_.size()));
        return kNone;
    }
    return walkers_[i].walk;
}

GameObject* PedestrianCrowd::Figure(size_t i) const { return i < walkers_.size() ? walkers_[i].figure.Get() : nullptr; }

void PedestrianCrowd::OnUpdate() {
    const auto& time = GetWorld().GetTime();
    // Counts real time, so who is shown is still updated while game time stands still. Starting
    // from zero makes the first update look at once.
    untilLook_ -= time.realDeltaSeconds;
    if (untilLook_ <= 0.0f) {
        untilLook_ = kLookSeconds;
        ShowNear();
    }
    if (time.deltaSeconds <= 0.0f) return;
    // Walks advance for hidden figures too; only the transform writes are skipped.
    for (Walker& w : walkers_) {
        w.walk.Advance(time.deltaSeconds);
        GameObject* figure = w.figure.Get();
        if (!figure || !figure->ActiveSelf()) continue;
        figure->SetLocalPosition(w.walk.Position());
        figure->SetLocalEulerAngles({0.0f, w.walk.YawDeg(), 0.0f});
    }
}

// The camera that fills most of the screen is the player's eye; people far from it are hidden.
void PedestrianCrowd::ShowNear() {
    const engine::Camera* eye = nullptr;
    float area = 0.0f;
    for (const auto& o : GetWorld().Objects()) {
        if (o->IsDestroyed() || !o->ActiveInHierarchy()) continue;
        const auto* camera = o->GetComponent<engine::Camera>();
        if (!camera || !camera->IsActiveAndEnabled()) continue;
        const float a = camera->viewport.width * camera->viewport.height;
        // Strictly greater, so a viewport of no area is never chosen and the first of two equal
        // cameras wins.
        if (a > area) {
            eye = camera;
            area = a;
        }
    }
    // With no camera to judge by, everyone stays as they are.
    if (!eye) return;
    const Vec3 at = eye->Object().Position();
    for (Walker& w : walkers_) {
        GameObject* figure = w.figure.Get();
        if (!figure) continue;
        // Uses the walk's position, as a hidden figure's transform is out of date.
        const bool near = FlatDistance(w.walk.Position(), at) < kShownWithinM;
        if (near != figure->ActiveSelf()) {
            figure->SetActive(near);
            if (near) {
                // Needed when time is stopped: OnUpdate then returns before its own placing, and
                // the figure would appear where it was hidden.
                figure->SetLocalPosition(w.walk.Position());
                figure->SetLocalEulerAngles({0.0f, w.walk.YawDeg(), 0.0f});
            }
        }
    }
}

GameObject* BuildPedestrians(engine::World& world, GameObject& levelRoot, const LevelDefinition& level) {
    if (level.mode != game::LevelMode::City || world.Service<engine::PosesUnseen>() != nullptr) return nullptr;
    const std::vector<PavementWalk> walks = PlanPedestrianWalks(level, kMostPedestrians);
    if (walks.empty()) return nullptr;
    GameObject& crowdObject = world.CreateObject("Pedestrians", &levelRoot);
    auto& crowd = crowdObject.AddComponent<PedestrianCrowd>();
    // A separate generator, so choosing figures cannot disturb the planned walks.
    SceneRng rng(0xbb67ae85u + static_cast<uint32_t>(level.level), 0x33);
    for (const PavementWalk& walk : walks) {
        PassengerDefinition def;
        def.figure = kPassengerFigures[rng.Next() % kPassengerFigureCount];
        def.position = walk.Position();
        def.yawDegrees = walk.YawDeg();
        def.solid = false;
        GameObject& figure = BuildPassenger(world, &crowdObject, def);
        // Small and many: their shadows would cost a second pass over every limb for a smudge.
        for (auto* r : figure.GetComponentsInChildren<engine::MeshRenderer>(true)) r->castShadows = false;
        if (auto* animator = figure.GetComponent<engine::Animator>()) {
            animator->SetBool("Walk", true);
            // Scales the walk cycle to the walker's speed so that the feet keep pace with the
            // ground: at twice kWalkCyclePace the limbs swing twice as fast.
            animator->SetLoopRate(walk.speed / game::PassengerMove::kWalkCyclePace);
        }
        crowd.Add(figure, walk);
    }
    return &crowdObject;
}

}  // namespace scenes
