#pragma once
// The tweening operations of the game's widgets and objects. Each starts a tween in the world's
// TweenManager and returns it for SetLoops / SetUpdate / SetEase. Targets are objects; a tween
// of a destroyed object ends without touching it. Shakes and punches move around the value the
// target had when the tween was made and return to it at the end of each run.
#include <cstdint>
#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "packages/tween/tween.h"

namespace tween {

// Local scale to `to` over `seconds`.
Tween& DOScale(engine::GameObject& target, engine::Vec3 to, float seconds);
Tween& DOScale(engine::GameObject& target, float to, float seconds);
// Local position to `to` over `seconds`; `snapping` rounds every step to whole units.
Tween& DOLocalMove(engine::GameObject& target, engine::Vec3 to, float seconds, bool snapping = false);

// Random jolts of the local scale: about `vibrato` per second, each up to `strength` (× 1 on
// every axis), each direction within `randomness` degrees of the last; fading out if asked.
Tween& DOShakeScale(engine::GameObject& target, float seconds, float strength, int32_t vibrato, float randomness,
                    bool fadeOut);
// The same for the local position, `strength` in position units.
Tween& DOShakePosition(engine::GameObject& target, float seconds, float strength, int32_t vibrato, float randomness,
                       bool snapping, bool fadeOut);
// A blow towards `punch` that springs back `vibrato` times, each swing back `elasticity` × the
// one before (0: no swing past the start, 1: as far back as forward), fading to rest.
Tween& DOPunchPosition(engine::GameObject& target, engine::Vec3 punch, float seconds, int32_t vibrato,
                       float elasticity, bool snapping = false);
Tween& DOPunchScale(engine::GameObject& target, engine::Vec3 punch, float seconds, int32_t vibrato, float elasticity);

// Any float of a target (an image's alpha, a slider): `get` is read once, now.
Tween& DOFloat(engine::World& world, const void* target, std::function<bool()> alive, std::function<float()> get,
               std::function<void(float)> set, float to, float seconds);
// Any 2-D value of a target (a widget's anchored position, as x and y of a Vec3).
Tween& DOVector(engine::World& world, const void* target, std::function<bool()> alive, std::function<engine::Vec3()> get,
                std::function<void(engine::Vec3)> set, engine::Vec3 to, float seconds, bool snapping = false);

// Shake and punch of any 3-D value of a target (a widget's anchored position as x, y): the value
// `get` gives now is the rest point; `axes` scales the shake per axis (0 keeps that axis still).
Tween& DOShakeValue(engine::World& world, const void* target, std::function<bool()> alive,
                    std::function<engine::Vec3()> get, std::function<void(engine::Vec3)> set, float seconds,
                    float strength, int32_t vibrato, float randomness, bool snapping, bool fadeOut, engine::Vec3 axes);
Tween& DOPunchValue(engine::World& world, const void* target, std::function<bool()> alive,
                    std::function<engine::Vec3()> get, std::function<void(engine::Vec3)> set, engine::Vec3 punch,
                    float seconds, int32_t vibrato, float elasticity, bool snapping);

// Ends every tween of `target` (its position, rotation and scale) without completing them.
int DOKill(engine::GameObject& target, bool complete = false);

}  // namespace tween
