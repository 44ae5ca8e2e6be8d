/*
 * Runs coroutines as tasks: Start wraps a routine and runs it to its first wait, an awaitable
 * records on the current task where and when to resume, and ResumeDue continues tasks whose wait
 * is over. RunStep sets g_current around each resume, which is how an awaitable finds its task.
 * Finishing and stopping only set flags; Collect frees the coroutine frames later, skipping tasks
 * still on the call stack.
 */
#include "engine/core/routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {
namespace {
RoutineTask* g_current = nullptr;

RoutineTask* CurrentOrLog(const char* awaitable) {
    RoutineTask* task = RoutineScheduler::Current();
    if (!task) Log(std::string("routine: ") + awaitable + " awaited outside a started routine; it will never resume");
    return task;
}

void Suspend(RoutineTask& task, std::coroutine_handle<> h, WaitKind kind, double wakeAt) {
    task.resumePoint = h;
    task.wait = kind;
    task.wakeAt = wakeAt;
    // IsDue compares this with the current frame, so even a wait of zero seconds resumes in a
    // later frame.
    task.suspendedInFrame = task.scheduler->GetWorld().GetTime().frame;
}
}  // namespace

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    // A nested routine that ended normally passes control straight to its awaiter. After an
    // exception the awaiter is not resumed; the whole task is stopped instead.
    if (p.continuation && !p.failed) return p.continuation;
    if (p.task) {
        if (p.failed)
            p.task->stopped = true;
        else
            p.task->finished = true;
    }
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    // The exception ends here; this flag carries the failure on to FinalAwaiter, which runs next.
    failed = true;
    try {
        throw;
    } catch (const std::exception& e) {
        Log(std::string("routine: stopped by an exception: ") + e.what());
    } catch (...) {
        Log("routine: stopped by an exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(std::coroutine_handle<> parent) noexcept {
    child.promise().continuation = parent;
    // The child shares its parent's task, so its waits suspend the whole sequence and its failure
    // stops it.
    child.promise().task = RoutineScheduler::Current();
    return child;
}

void WaitSeconds::await_suspend(std::coroutine_handle<> h) const {
    if (auto* t = CurrentOrLog("WaitSeconds"))
        Suspend(*t, h, WaitKind::ScaledSeconds, t->scheduler->GetWorld().GetTime().scaledSeconds + seconds);
}

void WaitRealSeconds::await_suspend(std::coroutine_handle<> h) const {
    if (auto* t = CurrentOrLog("WaitRealSeconds"))
        Suspend(*t, h, WaitKind::RealSeconds, t->scheduler->GetWorld().GetTime().realSeconds + seconds);
}

void WaitUntil::await_suspend(std::coroutine_handle<> h) {
    if (auto* t = CurrentOrLog("WaitUntil")) {
        Suspend(*t, h, WaitKind::Until, 0.0);
        t->until = std::move(condition);
    }
}

void NextFrame::await_suspend(std::coroutine_handle<> h) const {
    if (auto* t = CurrentOrLog("NextFrame")) Suspend(*t, h, WaitKind::NextFrame, 0.0);
}

RoutineScheduler::~RoutineScheduler() = default;

RoutineTask* RoutineScheduler::Current() { return g_current; }

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.Valid()) return {};
    auto task = std::make_unique<RoutineTask>();
    task->id = nextId_++;
    task->scheduler = this;
    task->owner = &owner;
    task->root = std::move(routine);
    // Set before the first step, because a routine without waits reaches its final suspend inside
    // Start and needs the task to mark itself finished.
    task->root.handle_.promise().task = task.get();
    // Refers to the heap object, so it stays valid if the first step starts more routines and
    // tasks_ reallocates.
    RoutineTask& started = *task;
    tasks_.push_back(std::move(task));
    RunStep(started, started.root.handle_);
    return {started.id};
}

void RoutineScheduler::RunStep(RoutineTask& task, std::coroutine_handle<> from) {
    // Steps nest when a running routine starts another, so the outer task must become current
    // again afterwards.
    RoutineTask* previous = g_current;
    g_current = &task;
    task.running = true;
    // Cleared before resuming, so finding None afterwards shows that the step ended without an
    // engine wait.
    task.wait = WaitKind::None;
    task.until = nullptr;
    from.resume();
    task.running = false;
    g_current = previous;
    if (!task.finished && !task.stopped && task.wait == WaitKind::None) {
        Log("routine: suspended on something that is not an engine wait; stopped");
        task.stopped = true;
    }
}

bool RoutineScheduler::IsDue(const RoutineTask& task) const {
    const Time& time = world_.GetTime();
    if (time.frame <= task.suspendedInFrame) return false;
    switch (task.wait) {
        // A wait of 0.1f is slightly more than 0.1 as a double, so six frames of 1/60 s would miss
        // it without the slack and cost a seventh.
        case WaitKind::ScaledSeconds: return time.scaledSeconds + kWaitSlackSeconds >= task.wakeAt;
        case WaitKind::RealSeconds: return time.realSeconds + kWaitSlackSeconds >= task.wakeAt;
        case WaitKind::Until: return task.until && task.until();
        case WaitKind::NextFrame: return true;
        case WaitKind::None: return false;
    }
    return false;
}

void RoutineScheduler::ResumeDue() {
    const size_t count = tasks_.size();  // sequences started during this pass wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        RoutineTask& task = *tasks_[i];
        if (task.finished || task.stopped || task.running) continue;
        // An inactive owner ends the sequence for good; enabling it again does not continue it.
        if (!task.owner->IsActiveAndEnabled()) {
            task.stopped = true;
            continue;
        }
        if (IsDue(task)) RunStep(task, task.resumePoint);
    }
}

void RoutineScheduler::Collect() {
    // Destroying a frame runs the destructors of the routine's locals, which may call the
    // scheduler, so dead tasks are moved out and the null entries erased first.
    std::vector<std::unique_ptr<RoutineTask>> dead;
    for (auto& t : tasks_)
        if ((t->finished || t->stopped) && !t->running) dead.push_back(std::move(t));
    if (dead.empty()) return;
    std::erase_if(tasks_, [](const std::unique_ptr<RoutineTask>& t) { return !t; });
    dead.clear();  // frames are destroyed here, after tasks_ is consistent again
}

// A routine that stops itself still runs on to its next suspension. Ids start at 1, so a default
// handle matches no task.
void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& t : tasks_)
        if (t->id == handle.id) t->stopped = true;
}

void RoutineScheduler::StopAllOf(const Component& owner) {
    for (auto& t : tasks_)
        if (t->owner == &owner) t->stopped = true;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    return std::any_of(tasks_.begin(), tasks_.end(), [&](const auto& t) {
        return t->id == handle.id && !t->finished && !t->stopped;
    });
}

size_t RoutineScheduler::RunningCount() const {
    return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(),
                                             [](const auto& t) { return !t->finished && !t->stopped; }));
}

}  // namespace engine
