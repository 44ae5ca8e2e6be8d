/*
 * Builds tweens out of callbacks. An operation that starts one reads the current value once,
 * captures it, and registers an apply function that computes later values from it and the
 * progress. Plain moves blend from start to end under the tween's default easing; shakes and
 * punches first build a list of offsets, which OffsetTween plays back at an even pace. The lambdas
 * for objects hold a bare reference, so they rely on Tween asking the alive check before it
 * applies.
 */
#include "packages/tween/tween_ops.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "packages/tween/tween_manager.h"

namespace tween {
namespace {

using engine::Vec3;

// Captures a Ref instead of a pointer, so the test can still be made after the object is
// destroyed.
std::function<bool()> AliveCheck(engine::GameObject& target) {
    engine::Ref<engine::GameObject> ref = engine::RefTo(&target);
    return [ref] { return static_cast<bool>(ref); };
}

// Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
Vec3 Snap(Vec3 v, bool snapping) {
    return snapping ? Vec3{std::round(v.x), std::round(v.y), std::round(v.z)} : v;
}

// The target's address is also the key by which DOKill finds the tween.
Tween& Start(engine::GameObject& target, float seconds, std::function<void(float)> apply) {
    return TweenManager::Of(target.GetWorld())
        .Add(std::make_unique<Tween>(&target, seconds, std::move(apply), AliveCheck(target)));
}

// Offsets at evenly spaced knots; the value between knots is interpolated linearly.
struct Knots {
    std::vector<Vec3> points;
    Vec3 At(float t) const {
        // Also keeps the unsigned size() - 2 below from wrapping around.
        if (points.size() < 2) return {};
        // With 5 points, t = 0.6 gives x = 2.4: 40% of the way from point 2 to point 3.
        const float x = std::clamp(t, 0.0f, 1.0f) * float(points.size() - 1);
        // At t = 1 x is the last index; the cap picks the last segment with f = 1, so points[i +
        // 1] stays in range.
        const size_t i = std::min(static_cast<size_t>(x), points.size() - 2);
        const float f = x - float(i);
        return points[i] + (points[i + 1] - points[i]) * f;
    }
};

// A random unit vector within `degrees` of `previous` (any direction for the first).
Vec3 NextDirection(engine::Random& random, Vec3 previous, float degrees) {
    for (int attempt = 0; attempt < 32; ++attempt) {
        Vec3 d{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)};
        const float len = engine::Length(d);
        // Dropping points outside the unit ball keeps directions from favouring the cube's
        // corners, and very short vectors have no usable direction.
        if (len < 1e-3f || len > 1.0f) continue;
        d = d / len;
        // A zero vector marks the first jolt, which has no angle to keep to.
        if (engine::Length(previous) == 0.0f) return d;
        const float cosAngle = std::clamp(engine::Dot(d, previous), -1.0f, 1.0f);
        // The small allowance absorbs rounding in acos, and a negative limit counts as zero.
        if (std::acos(cosAngle) * 57.29578f <= std::max(degrees, 0.0f) + 1e-3f) return d;
    }
    // A narrow limit can reject all 32 tries; the jolt then repeats the last direction, so with a
    // limit near 0 a shake stays mostly on one line.
    return previous;
}

Knots ShakeKnots(engine::Random& random, float seconds, float strength, int32_t vibrato, float randomness, bool fadeOut,
                 Vec3 axes) {
    // Vibrato 10 over 0.5 s gives 5 jolts; very short or zero durations still get one.
    const int count = std::max(1, static_cast<int>(std::lround(float(std::max(vibrato, 1)) * std::max(seconds, 0.0f))));
    Knots k;
    // The zero offsets here and after the loop make a run start and end exactly at the rest value.
    k.points.push_back({});
    Vec3 direction{};
    for (int i = 0; i < count; ++i) {
        direction = NextDirection(random, direction, randomness);
        // With 4 jolts the strengths are 1, 0.75, 0.5 and 0.25 of the full one.
        const float fade = fadeOut ? 1.0f - float(i) / float(count) : 1.0f;
        // Only the stored offset is scaled by axes; direction stays a unit vector, which the angle
        // test of the next jolt needs.
        k.points.push_back(engine::Scale(direction, axes) * (strength * fade));
    }
    k.points.push_back({});
    return k;
}

Knots PunchKnots(Vec3 punch, int32_t vibrato, float elasticity) {
    const int swings = std::max(1, vibrato);
    Knots k;
    k.points.push_back({});
    for (int i = 0; i < swings; ++i) {
        const float fade = 1.0f - float(i) / float(swings);
        // Odd swings go backwards, reduced by elasticity: 4 swings at 0.5 give 1, -0.375, 0.5 and
        // -0.125 times the punch.
        const float sign = (i % 2 == 0) ? 1.0f : -std::clamp(elasticity, 0.0f, 1.0f);
        k.points.push_back(punch * (sign * fade));
    }
    k.points.push_back({});
    return k;
}

Tween& OffsetTween(engine::World& world, const void* target, std::function<bool()> alive, std::function<Vec3()> get,
                   std::function<void(Vec3)> set, float seconds, Knots knots, bool snapping) {
    // Offsets are added to this fixed value, not to the current one, so they can't build up from
    // frame to frame.
    const Vec3 base = get();
    // std::function may copy its callable; the copies then share one knot list.
    auto shared = std::make_shared<Knots>(std::move(knots));
    auto apply = [set = std::move(set), base, shared, snapping](float p) { set(Snap(base + shared->At(p), snapping)); };
    return TweenManager::Of(world)
        .Add(std::make_unique<Tween>(target, seconds, std::move(apply), std::move(alive)))
        .SetEase(Ease::Linear);
}

Tween& OffsetTween(engine::GameObject& target, float seconds, Knots knots, bool scale, bool snapping) {
    // Captures the target by reference but scale by value, since these lambdas outlive this call.
    auto get = [&target, scale] { return scale ? target.LocalScale() : target.LocalPosition(); };
    auto set = [&target, scale](Vec3 v) {
        if (scale)
            target.SetLocalScale(v);
        else
            target.SetLocalPosition(v);
    };
    return OffsetTween(target.GetWorld(), &target, AliveCheck(target), get, set, seconds, std::move(knots), snapping);
}

}  // namespace

Tween& DOScale(engine::GameObject& target, Vec3 to, float seconds) {
    const Vec3 from = target.LocalScale();
    // Blending from the captured start lets a repeated run begin there again, and easing above 1
    // carries the scale past its end value.
    return Start(target, seconds, [&target, from, to](float p) { target.SetLocalScale(from + (to - from) * p); });
}

Tween& DOScale(engine::GameObject& target, float to, float seconds) { return DOScale(target, Vec3{to, to, to}, seconds); }

Tween& DOLocalMove(engine::GameObject& target, Vec3 to, float seconds, bool snapping) {
    const Vec3 from = target.LocalPosition();
    // Rounds only the value written; from stays exact, so rounding errors don't add up.
    return Start(target, seconds,
                 [&target, from, to, snapping](float p) { target.SetLocalPosition(Snap(from + (to - from) * p, snapping)); });
}

Tween& DOShakeScale(engine::GameObject& target, float seconds, float strength, int32_t vibrato, float randomness,
                    bool fadeOut) {
    // The random offsets are drawn once here, so further loops replay the same shake.
    return OffsetTween(target, seconds,
                       ShakeKnots(target.GetWorld().GetRandom(), seconds, strength, vibrato, randomness, fadeOut, Vec3::One()),
                       /*scale=*/true, false);
}

Tween& DOShakePosition(engine::GameObject& target, float seconds, float strength, int32_t vibrato, float randomness,
                       bool snapping, bool fadeOut) {
    // Widgets shake in their plane: no depth.
    return OffsetTween(target, seconds,
                       ShakeKnots(target.GetWorld().GetRandom(), seconds, strength, vibrato, randomness, fadeOut, {1, 1, 0}),
                       /*scale=*/false, snapping);
}

Tween& DOPunchPosition(engine::GameObject& target, Vec3 punch, float seconds, int32_t vibrato, float elasticity,
                       bool snapping) {
    return OffsetTween(target, seconds, PunchKnots(punch, vibrato, elasticity), false, snapping);
}

Tween& DOPunchScale(engine::GameObject& target, Vec3 punch, float seconds, int32_t vibrato, float elasticity) {
    return OffsetTween(target, seconds, PunchKnots(punch, vibrato, elasticity), true, false);
}

// target serves only as a key for Kill and is not dereferenced here. alive must hold a callable,
// because Tween calls it without checking for an empty function.
Tween& DOFloat(engine::World& world, const void* target, std::function<bool()> alive, std::function<float()> get,
               std::function<void(float)> set, float to, float seconds) {
    const float from = get();
    return TweenManager::Of(world).Add(std::make_unique<Tween>(
        target, seconds, [set = std::move(set), from, to](float p) { set(from + (to - from) * p); }, std::move(alive)));
}

Tween& DOVector(engine::World& world, const void* target, std::function<bool()> alive, std::function<Vec3()> get,
                std::function<void(Vec3)> set, Vec3 to, float seconds, bool snapping) {
    // Read at creation, not at the first update, so changes made to the value in between are
    // overwritten.
    const Vec3 from = get();
    return TweenManager::Of(world).Add(std::make_unique<Tween>(
        target, seconds, [set = std::move(set), from, to, snapping](float p) { set(Snap(from + (to - from) * p, snapping)); },
        std::move(alive)));
}

Tween& DOShakeValue(engine::World& world, const void* target, std::function<bool()> alive, std::function<Vec3()> get,
                    std::function<void(Vec3)> set, float seconds, float strength, int32_t vibrato, float randomness,
                    bool snapping, bool fadeOut, Vec3 axes) {
    return OffsetTween(world, target, std::move(alive), std::move(get), std::move(set), seconds,
                       ShakeKnots(world.GetRandom(), seconds, strength, vibrato, randomness, fadeOut, axes), snapping);
}

Tween& DOPunchValue(engine::World& world, const void* target, std::function<bool()> alive, std::function<Vec3()> get,
                    std::function<void(Vec3)> set, Vec3 punch, float seconds, int32_t vibrato, float elasticity,
                    bool snapping) {
    // The punch is in the units of the value get returns, as its offsets are added straight to it.
    return OffsetTween(world, target, std::move(alive), std::move(get), std::move(set), seconds,
                       PunchKnots(punch, vibrato, elasticity), snapping);
}

int DOKill(engine::GameObject& target, bool complete) {
    // Looks the manager up without TweenManager::Of, so a kill in a world that has no tweens
    // doesn't create one.
    auto* manager = target.GetWorld().FindComponent<TweenManager>();
    return manager ? manager->Kill(&target, complete) : 0;
}

}  // namespace tween
