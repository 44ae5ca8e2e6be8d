#pragma once
// Stepping a world's frames while something happens on other threads (an HTTP request): between
// frames the test waits for the client to report a finished request, at most a few milliseconds,
// so a loaded machine only makes the loop take more frames; the frame count bounds it.
#include <chrono>
#include <functional>

#include "engine/core/world.h"
#include "packages/net/http_client.h"

namespace test {

inline constexpr int kNetworkFrameBudget = 6000;  // 6000 frames × at most 5 ms: 30 s at the worst

// Steps 1/60 s frames until `done` holds (true) or the budget runs out (false). `eachFrame`
// runs after every frame, for checks that must hold all along.
inline bool StepFramesUntil(engine::World& world, net::HttpClient& client, const std::function<bool()>& done,
                            const std::function<void()>& eachFrame = {}, int budget = kNetworkFrameBudget) {
    for (int frame = 0; frame < budget; ++frame) {
        world.Step(1.0 / 60.0);
        if (eachFrame) eachFrame();
        if (done()) return true;
        client.WaitForCompletion(std::chrono::milliseconds(5));
    }
    return done();
}

}  // namespace test
