/*
 * Answers ad jobs with seeded random outcomes on a worker thread. Submit queues a job, Run takes
 * it out and has Decide settle it, and TakeAnswers waits on the answered count and empties the
 * list. One mutex guards the queues and flags; the generator needs none, as only the worker uses
 * it.
 */
#include "packages/mobileads/simulated_network.h"

namespace mobileads {
namespace {

// What an impression earns, micros of a US dollar.
constexpr int64_t kMinPaidMicros = 1000;
constexpr int64_t kMaxPaidMicros = 20000;

}  // namespace

SimulatedNetwork::SimulatedNetwork(const NetworkSettings& settings)
    : settings_(settings), random_(settings.seed), worker_([this] { Run(); }) {}

SimulatedNetwork::~SimulatedNetwork() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    jobQueued_.notify_one();
    worker_.join();
}

void SimulatedNetwork::Submit(NetworkJob job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    jobQueued_.notify_one();
}

std::vector<NetworkAnswer> SimulatedNetwork::TakeAnswers(uint64_t sequence) {
    std::unique_lock lock(mutex_);
    jobAnswered_.wait(lock, [&] { return answeredThrough_ >= sequence; });
    // May include answers to jobs after `sequence`, so the caller has to keep those for later.
    return std::exchange(answers_, {});
}

void SimulatedNetwork::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        jobQueued_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        NetworkJob job = std::move(jobs_.front());
        jobs_.pop_front();
        // Decided without the lock, so Submit need not wait for it.
        lock.unlock();
        NetworkAnswer answer = Decide(job);
        lock.lock();
        answeredThrough_ = answer.sequence;
        answers_.push_back(std::move(answer));
        jobAnswered_.notify_all();
    }
}

NetworkAnswer SimulatedNetwork::Decide(const NetworkJob& job) {
    NetworkAnswer answer;
    answer.sequence = job.sequence;
    answer.dueSeconds = job.dueSeconds;
    if (job.kind == NetworkJob::Kind::Show) {
        // A show takes three rolls whatever the settings, so changing a rate does not shift the
        // random numbers of later jobs.
        answer.showFailed = Roll() < settings_.showFailureRate;
        answer.watchedToEnd = Roll() < settings_.watchedToEndRate;
        // A roll of 0.5 pays 1000 + 9500 = 10500 micros; the upper bound itself is not reached, as
        // a roll stays below 1.
        answer.paid.valueMicros =
            kMinPaidMicros + static_cast<int64_t>(Roll() * static_cast<double>(kMaxPaidMicros - kMinPaidMicros));
        return answer;
    }
    if (job.adUnitId.empty()) {
        answer.error = {kErrorInvalidRequest, "Invalid request: the ad unit id is empty."};
        return answer;
    }
    answer.filled = Roll() < settings_.fillRate;
    if (!answer.filled) answer.error = {kErrorNoFill, "No fill."};
    return answer;
}

double SimulatedNetwork::Roll() {
    return static_cast<double>(random_() >> 11) * 0x1.0p-53;  // the same on every platform
}

}  // namespace mobileads
