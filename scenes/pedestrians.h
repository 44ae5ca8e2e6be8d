#pragma once
// People on a city's pavements: the passengers' figures (scenes/passenger_prefab.h), walking to
// and fro along a straight stretch of pavement near the route, with their walk cycle. They are
// only looked at: no body, no collider, and nothing of them at all in a world that draws nothing
// (engine::PosesUnseen). One component moves the whole crowd and hides the people far from the
// camera, whose figures then cost neither poses nor draws; their limbs cast no shadows.
#include <cstddef>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "game/level/level_definition.h"

namespace scenes {

// Walking to and fro between `a` and `b` at `speed` metres a second: `along` metres from `a`,
// heading to `b` while `forward`. A walk of no length stands still.
struct PavementWalk {
    engine::Vec3 a, b;
    float speed = 1.3f;
    float along = 0.0f;
    bool forward = true;

    float Length() const;
    // Moves on by `seconds`, turning at either end (what is left of the step goes back the way it came).
    void Advance(float seconds);
    engine::Vec3 Position() const;
    // The way it faces, degrees about +y (towards b while forward).
    float YawDeg() const;
};

// The stretches of pavement a level's people walk: up to `most`, each 12 to 34 m of one road's
// pavement clear of junctions, stops and the drop point, near the route. Deterministic.
std::vector<PavementWalk> PlanPedestrianWalks(const game::LevelDefinition& level, size_t most);

inline constexpr size_t kMostPedestrians = 32;

class PedestrianCrowd : public engine::Component {
public:
    static constexpr float kShownWithinM = 130.0f;  // from the camera
    static constexpr float kLookSeconds = 0.5f;     // how often who is shown is worked out

    void Add(engine::GameObject& figure, PavementWalk walk);
    size_t Count() const { return walkers_.size(); }
    const PavementWalk& Walk(size_t i) const;
    engine::GameObject* Figure(size_t i) const;

protected:
    void OnUpdate() override;

private:
    struct Walker {
        engine::Ref<engine::GameObject> figure;
        PavementWalk walk;
    };
    void ShowNear();
    std::vector<Walker> walkers_;
    float untilLook_ = 0.0f;
};

// Builds a city level's people as a child "Pedestrians" of `levelRoot` carrying the crowd, and
// returns it; nullptr (nothing built) for other modes, in a world that draws nothing, or when no
// pavement fits. Cost: about 30 objects a person.
engine::GameObject* BuildPedestrians(engine::World& world, engine::GameObject& levelRoot, const game::LevelDefinition& level);

}  // namespace scenes
