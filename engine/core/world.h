#pragma once
// The world: every scene object, the scenes, the two clocks and the frame loop.
//
// One frame (Step):
//   0. each System's BeginFrame (outside every phase: game callbacks may run from here); while
//      the scenes are suspended the frame then goes straight to step 8
//   1. the clocks advance (scaled time by real time × time scale)
//   2. start pass: OnStarted of components enabled since the last pass
//   3. physics steps due this frame, fixed step in scaled time (none at time scale 0), at most
//      a few per frame: OnPhysicsStep of every component, then each System's PhysicsStep with its
//      trigger contacts (the world is locked meanwhile)
//   4. start pass, then OnUpdate
//   5. timed sequences whose wait is over resume
//   6. delayed calls that are due run
//   7. OnAfterUpdate
//   8. each System's Render
//   9. a requested scene load: every object not marked to survive is destroyed, the new scene
//      is built by its code, then its objects are created and enabled in creation order.
// After each step from 3 to 7 comes a safe point: queued actions run, destroyed objects and
// components get OnDisabled/OnDestroyed and are freed, finished sequences are released.
// Within a phase, components are called in the order they were enabled.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/delayed_calls.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"

namespace engine {

// Engine services that take part in the frame (physics, rendering).
class System {
public:
    virtual ~System() = default;
    // Called first in every frame with its real duration, also while the scenes are suspended
    // (an ad service delivers its events from here). Not inside any frame phase.
    virtual void BeginFrame(World&, double /*realDeltaSeconds*/) {}
    // One fixed physics step of `seconds` scaled time; contacts are reported from here.
    virtual void PhysicsStep(World&, float /*seconds*/) {}
    // Draws the frame.
    virtual void Render(World&) {}
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world most recently constructed and still alive (the game has one); worlds may go in
    // any order. nullptr when none is alive. Main thread; O(1).
    static World* Active();

    // Objects. A new object is shown; pass active=false to set it up before it is created.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr, bool active = true);
    void Destroy(GameObject& object);
    // Marks the root of `object`'s hierarchy to survive scene loads.
    void DontDestroyOnLoad(GameObject& object);
    const std::vector<std::shared_ptr<GameObject>>& Objects() const { return objects_; }
    GameObject* FindObject(std::string_view name, bool includeInactive = false) const;
    GameObject* FindWithTag(std::string_view tag, bool includeInactive = false) const;
    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        for (const auto& o : objects_) {
            if (o->IsDestroyed() || (!includeInactive && !o->ActiveInHierarchy())) continue;
            if (auto* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }

    // Scenes are code: a builder creates the scene's objects and sets their fields.
    using SceneBuilder = std::function<void(World&)>;
    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    // Requests a load at the end of this frame; a later request in the same frame replaces it.
    // Unknown names log one line and return false.
    bool LoadScene(std::string_view name);
    // Loads at once; for start-up and tests, outside a frame (inside one it acts as LoadScene).
    bool LoadSceneNow(std::string_view name);
    const std::string& SceneName() const { return sceneName_; }
    bool IsSceneLoadPending() const { return !pendingScene_.empty(); }
    bool IsBuildingScene() const { return building_; }

    // Frame loop and clocks.
    void Step(double realDeltaSeconds);
    const Time& GetTime() const { return time_; }
    float TimeScale() const { return time_.timeScale; }
    void SetTimeScale(float scale);
    void SetFixedStep(double seconds);
    void SetMaxPhysicsStepsPerFrame(int steps) { maxPhysicsSteps_ = steps < 1 ? 1 : steps; }
    // While suspended (the app is covered, as by a full-screen ad), frames advance neither clock
    // and run no component callbacks, timed sequences or delayed calls; systems still begin the
    // frame and render it.
    void SetScenesSuspended(bool suspended) { scenesSuspended_ = suspended; }
    bool ScenesSuspended() const { return scenesSuspended_; }

    Random& GetRandom() { return random_; }
    RoutineScheduler& Routines() { return routines_; }
    DelayedCalls& Delayed() { return delayed_; }

    void AddSystem(System& system);
    void RemoveSystem(System& system);
    // Creates a system owned by the world: it outlives every object (destroyed after Shutdown).
    template <class T, class... Args>
    T& CreateSystem(Args&&... args) {
        auto system = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& ref = *system;
        ownedSystems_.push_back(std::move(system));
        return ref;
    }

    // While locked (physics contacts), showing, hiding and enabling are queued until unlock.
    class Lock {
    public:
        explicit Lock(World& w) : world_(w) { ++world_.lockDepth_; }
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        World& world_;
    };
    bool IsLocked() const { return lockDepth_ > 0; }
    // Runs `action` at the next safe point (at once when called outside any frame phase and unlocked).
    void Defer(std::function<void()> action);

    // Services by type (the store, the platform, ...), not owned. nullptr when not provided.
    template <class T>
    void ProvideService(T* service) { services_[std::type_index(typeid(T))] = service; }
    template <class T>
    T* Service() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Destroys every object with its callbacks. The destructor does it too.
    void Shutdown();

    size_t LiveComponentCount() const { return liveCount_; }

private:
    friend class GameObject;
    friend class Component;

    void OnAttached(Component& c);
    void RefreshSubtree(GameObject& root);
    void Refresh(Component& c);
    void MakeLive(Component& c);
    void MakeUnlive(Component& c);
    void MarkDestroyed(GameObject& object);
    void MarkDestroyed(Component& c);
    void SetActiveOf(GameObject& o, bool active);
    void SetEnabledOf(Component& c, bool enabled);

    void StartPass();
    template <class Fn>
    void ForEachLive(uint8_t phase, Fn&& fn);
    void SafePoint();
    void FlushDestroyed();
    void FinishComponent(Component& c);
    void CompactLive();
    void PerformSceneLoad(const std::string& name);
    void PerformPendingSceneLoad();
    void RunPhysicsSteps();

    std::vector<std::shared_ptr<GameObject>> objects_;
    std::vector<Component*> live_;  // holes (nullptr) are compacted at safe points
    size_t liveCount_ = 0;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<std::shared_ptr<GameObject>> destroyedObjects_;
    std::vector<std::shared_ptr<Component>> destroyedComponents_;
    std::vector<std::function<void()>> deferred_;
    std::unordered_map<std::string, SceneBuilder> scenes_;
    std::string sceneName_;
    std::string pendingScene_;
    std::vector<GameObject*> builtObjects_;
    std::vector<System*> systems_;
    std::vector<std::unique_ptr<System>> ownedSystems_;
    std::unordered_map<std::type_index, void*> services_;
    Time time_;
    RoutineScheduler routines_;
    DelayedCalls delayed_;
    Random random_;
    double physicsAccumulator_ = 0.0;
    double fixedStep_ = 1.0 / 60.0;  // kept in double so that 1/60 s frames take exactly one step
    int maxPhysicsSteps_ = 5;
    uint64_t nextId_ = 1;
    int lockDepth_ = 0;
    bool inFrame_ = false;
    bool building_ = false;
    bool shuttingDown_ = false;
    bool scenesSuspended_ = false;
    // The live worlds, oldest to newest, linked through themselves (nothing to allocate).
    World* olderLive_ = nullptr;
    World* newerLive_ = nullptr;
};

}  // namespace engine
