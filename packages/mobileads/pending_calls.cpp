#include "packages/mobileads/pending_calls.h"

#include <vector>

#include "packages/mobileads/sdk_clock.h"

namespace mobileads {

void PendingCalls::Add(uint64_t sequence, double dueSeconds, uint64_t frame, bool awaitsAnswer, Call call) {
    calls_[sequence] = Waiting{dueSeconds, frame, awaitsAnswer, std::move(call)};
}

void PendingCalls::RunDue(double clockSeconds, uint64_t frame, SimulatedNetwork& network) {
    std::vector<uint64_t> due;
    uint64_t lastAwaited = 0;
    for (const auto& [sequence, waiting] : calls_) {
        if (waiting.frame >= frame || !ClockReached(clockSeconds, waiting.dueSeconds)) continue;
        due.push_back(sequence);
        if (waiting.awaitsAnswer) lastAwaited = sequence;
    }
    if (lastAwaited != 0)
        for (NetworkAnswer& answer : network.TakeAnswers(lastAwaited)) answers_.emplace(answer.sequence, std::move(answer));
    // A call may add new calls (made in this frame, so not run now); each is taken out before it runs.
    for (uint64_t sequence : due) {
        auto found = calls_.find(sequence);
        if (found == calls_.end()) continue;
        if (!found->second.awaitsAnswer) {
            const Call call = std::move(calls_.extract(found).mapped().call);
            call(nullptr);
            continue;
        }
        auto answer = answers_.find(sequence);
        if (answer == answers_.end()) continue;  // not after the wait above; it would wait for a later frame
        const Call call = std::move(calls_.extract(found).mapped().call);
        const NetworkAnswer taken = std::move(answers_.extract(answer).mapped());
        call(&taken);
    }
}

}  // namespace mobileads
