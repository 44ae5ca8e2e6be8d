#pragma once
// Timed sequences as C++20 coroutines.
//
//   Routine Blink(Image& img) {
//       while (true) {
//           img.Toggle();
//           co_await WaitSeconds{0.5f};         // scaled time: frozen at time scale 0
//       }
//   }
//   StartRoutine(Blink(image));                 // runs up to the first wait inside this call
//
// Awaitables: WaitSeconds (scaled), WaitRealSeconds (unscaled), WaitUntil (a condition tested
// once per frame whatever the time scale; no wait when it already holds), NextFrame, and another
// Routine (runs it to its end as part of this one). Suspended sequences resume in the frame's
// routine phase, never earlier than the next frame. A sequence is owned by the component that
// started it and stops, its frame destroyed, when that component is disabled or destroyed.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Component;
class World;
struct RoutineTask;

class Routine {
public:
    struct promise_type {
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::coroutine_handle<> continuation;  // the routine awaiting this one, if nested
        RoutineTask* task = nullptr;
        bool failed = false;  // ended by an exception
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle_); }

    // Awaiting a routine runs it as a nested step of the awaiting one.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
        void await_resume() const noexcept {}
    };
    NestedAwaiter operator co_await() & noexcept { return {handle_}; }
    NestedAwaiter operator co_await() && noexcept { return {handle_}; }

private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// Identifies a started sequence, for StopRoutine. A default handle refers to nothing.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind { None, ScaledSeconds, RealSeconds, Until, NextFrame };

struct WaitSeconds {
    explicit WaitSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    explicit WaitRealSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

class RoutineScheduler;

struct RoutineTask {
    uint64_t id = 0;
    RoutineScheduler* scheduler = nullptr;
    Component* owner = nullptr;
    Routine root;
    std::coroutine_handle<> resumePoint;  // the innermost suspended routine
    WaitKind wait = WaitKind::None;
    double wakeAt = 0.0;
    uint64_t suspendedInFrame = 0;
    std::function<bool()> until;
    bool running = false;  // its code is on the call stack right now
    bool finished = false;
    bool stopped = false;
};

// Runs the sequences of one world. Owned by World; components reach it through their world.
class RoutineScheduler {
public:
    explicit RoutineScheduler(World& world) : world_(world) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Starts `routine` for `owner` and runs its first step now.
    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAllOf(const Component& owner);
    bool IsRunning(RoutineHandle handle) const;
    size_t RunningCount() const;

    // The frame's routine phase: resumes every sequence whose wait is over.
    void ResumeDue();
    // Frees the frames of finished and stopped sequences that are not on the call stack.
    void Collect();

    // The sequence whose code is running now (set while a step runs), for the awaitables.
    static RoutineTask* Current();
    World& GetWorld() const { return world_; }

private:
    void RunStep(RoutineTask& task, std::coroutine_handle<> from);
    bool IsDue(const RoutineTask& task) const;

    World& world_;
    std::vector<std::unique_ptr<RoutineTask>> tasks_;
    uint64_t nextId_ = 1;
};

}  // namespace engine
