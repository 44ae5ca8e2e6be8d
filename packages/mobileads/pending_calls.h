#pragma once
// The SDK's calls into the game that wait for their time: network answers and the SDK's own
// events (initialization, failed shows). They run on the main thread at the start of a frame,
// in the order they were made, and never in the frame they were made in.
#include <cstdint>
#include <functional>
#include <map>

#include "packages/mobileads/simulated_network.h"

namespace mobileads {

class PendingCalls {
public:
    // Gets the network's answer when the call awaited one, else nullptr.
    using Call = std::function<void(const NetworkAnswer*)>;

    // Adds a call with the sequence number it was made with, its due time on the SDK clock and
    // the SDK frame it was made in; `awaitsAnswer` calls also wait for the network's answer to it.
    void Add(uint64_t sequence, double dueSeconds, uint64_t frame, bool awaitsAnswer, Call call);
    // Runs, in sequence order, every call made before `frame` that is due at `clockSeconds`,
    // first waiting for the network to answer every such call that awaits it.
    void RunDue(double clockSeconds, uint64_t frame, SimulatedNetwork& network);
    size_t Count() const { return calls_.size(); }

private:
    struct Waiting {
        double dueSeconds = 0.0;
        uint64_t frame = 0;
        bool awaitsAnswer = false;
        Call call;
    };
    std::map<uint64_t, Waiting> calls_;
    std::map<uint64_t, NetworkAnswer> answers_;  // taken from the network, their call not due yet
};

}  // namespace mobileads
