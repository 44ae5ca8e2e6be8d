#pragma once
// The ad network behind the SDK, on a worker thread of its own. The main thread submits jobs
// (ad requests and shows); the network decides each one with its own seeded random generator,
// strictly in submission order, so a run with the same seed gets the same answers.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "packages/mobileads/ad_types.h"
#include "packages/mobileads/network_settings.h"

namespace mobileads {

// What the main thread asks the network.
struct NetworkJob {
    enum class Kind { Load, Show };
    uint64_t sequence = 0;  // 1, 2, 3, ... in the order the SDK made them
    Kind kind = Kind::Load;
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    std::vector<std::pair<std::string, std::string>> extras;
    RequestConfiguration configuration;
    double dueSeconds = 0.0;  // SDK clock at which the answer may be delivered
};

// The network's answer to one job.
struct NetworkAnswer {
    uint64_t sequence = 0;
    double dueSeconds = 0.0;
    // Loads: an ad came, or the error why not.
    bool filled = false;
    LoadAdError error;
    // Shows: whether it failed, whether the simulated viewer stays to the end, what it paid.
    bool showFailed = false;
    bool watchedToEnd = true;
    AdValue paid;
};

class SimulatedNetwork {
public:
    explicit SimulatedNetwork(const NetworkSettings& settings);
    // Stops and joins the worker; unanswered jobs are dropped.
    ~SimulatedNetwork();
    SimulatedNetwork(const SimulatedNetwork&) = delete;
    SimulatedNetwork& operator=(const SimulatedNetwork&) = delete;

    // Queues a job; each job's sequence is above the one before.
    void Submit(NetworkJob job);
    // Blocks until every job up to `sequence` is answered (microseconds: the network is in-process),
    // then hands over every answer made so far. 0 waits for nothing.
    std::vector<NetworkAnswer> TakeAnswers(uint64_t sequence);

private:
    void Run();                                 // the worker thread
    NetworkAnswer Decide(const NetworkJob& job);  // worker thread only
    double Roll();                              // uniform in [0, 1), worker thread only

    const NetworkSettings settings_;
    std::mt19937_64 random_;  // worker thread only

    std::mutex mutex_;  // guards everything below
    std::condition_variable jobQueued_;
    std::condition_variable jobAnswered_;
    std::deque<NetworkJob> jobs_;
    std::vector<NetworkAnswer> answers_;
    uint64_t answeredThrough_ = 0;
    bool stopping_ = false;

    std::thread worker_;  // last: starts once everything above exists
};

}  // namespace mobileads
