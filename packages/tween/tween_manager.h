#pragma once
// Runs every tween of a world, once per frame. It lives on its own object that survives scene
// loads and is made the first time a tween is started.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "packages/tween/tween.h"

namespace engine {
class World;
}

namespace tween {

class TweenManager : public engine::Component {
public:
    // The manager of `world`, made when there is none yet.
    static TweenManager& Of(engine::World& world);

    Tween& Add(std::unique_ptr<Tween> tween);
    // Ends every tween of `target`; returns how many. Without `complete` targets stay where they are.
    int Kill(const void* target, bool complete = false);
    size_t ActiveCount() const;
    size_t ActiveCount(const void* target) const;

protected:
    void OnUpdate() override;

private:
    std::vector<std::unique_ptr<Tween>> tweens_;
};

}  // namespace tween
