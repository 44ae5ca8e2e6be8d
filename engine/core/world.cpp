/*
 * Turns changes to objects and components into lifecycle callbacks and drives them frame by frame.
 * Attaching, showing, enabling and scene building meet in Refresh, which compares what a component
 * should be with what it is; MakeLive and MakeUnlive then keep live_, the list ForEachLive walks.
 * Destruction has two stages: MarkDestroyed sets flags and queues, and FlushDestroyed later runs
 * the callbacks and lets go of the objects. SafePoint runs deferred actions, then destruction,
 * then compaction, and Step places it between phases so that live_ is not compacted under a
 * running loop.
 */
#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {
namespace {
World* g_newestLive = nullptr;  // the last of the live worlds, oldest to newest
// Slack for rounding: frame times that add up to a hair under one step still take it, and the tiny
// debt is carried into the next frame.
constexpr double kTimeEpsilon = 1e-9;
constexpr int kMaxStartPasses = 16;  // components started by others' OnStarted, same frame

// Pre-order list of `root` and every descendant that is not destroyed.
void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    // Parents land ahead of their children, so RefreshSubtree can rely on a parent's flag being
    // new when the child reads it.
    out.push_back(&root);
    for (auto* child : root.Children())
        if (!child->IsDestroyed()) CollectSubtree(*child, out);
}
}  // namespace

World::World() : routines_(*this), delayed_(time_) {
    olderLive_ = g_newestLive;
    if (olderLive_) olderLive_->newerLive_ = this;
    g_newestLive = this;
}

World::~World() {
    Shutdown();  // still the active world while its components say goodbye
    while (!ownedSystems_.empty()) ownedSystems_.pop_back();  // newest first
    // Unlinked wherever it stands, so the list never holds a world that is gone.
    if (newerLive_)
        newerLive_->olderLive_ = olderLive_;
    else
        g_newestLive = olderLive_;
    if (olderLive_) olderLive_->newerLive_ = newerLive_;
}

World* World::Active() { return g_newestLive; }

// An object asked to be active under a hidden parent gets activeSelf_ true but activeInHierarchy_
// false, and appears once the parent is shown. self_ lets MarkDestroyed get from a plain reference
// back to the owning pointer.
GameObject& World::CreateObject(std::string name, GameObject* parent, bool active) {
    auto object = std::make_shared<GameObject>(*this, std::move(name), nextId_++);
    object->self_ = object;
    object->activeSelf_ = active;
    if (parent) {
        object->parent_ = parent;
        parent->children_.push_back(object.get());
    }
    object->activeInHierarchy_ = active && (!parent || parent->activeInHierarchy_);
    objects_.push_back(object);
    if (building_) builtObjects_.push_back(object.get());
    return *object;
}

// Only marks: OnDisabled and OnDestroyed wait for the next safe point, so a component may destroy
// its own object from a callback.
void World::Destroy(GameObject& object) { MarkDestroyed(object); }

void World::DontDestroyOnLoad(GameObject& object) { object.Root().survivesSceneLoads_ = true; }

GameObject* World::FindObject(std::string_view name, bool includeInactive) const {
    for (const auto& o : objects_)
        if (!o->destroyed_ && o->name_ == name && (includeInactive || o->activeInHierarchy_)) return o.get();
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag, bool includeInactive) const {
    for (const auto& o : objects_)
        if (!o->destroyed_ && o->tag_ == tag && (includeInactive || o->activeInHierarchy_)) return o.get();
    return nullptr;
}

// ---- lifecycle -------------------------------------------------------------------------------

void World::OnAttached(Component& c) {
    if (building_) return;  // the end of the build creates and enables the whole scene
    if (IsLocked()) {
        Ref<Component> ref = RefTo(&c);
        Defer([this, ref] {
            if (auto* p = ref.Get()) Refresh(*p);
        });
        return;
    }
    Refresh(c);
}

void World::Refresh(Component& c) {
    if (c.IsDestroyed()) return;
    GameObject& o = *c.object_;
    // created_ is set ahead of the call, so a Refresh made from inside OnCreated does not call it
    // again. A disabled component on an active object is created too, only not enabled.
    if (o.activeInHierarchy_ && !c.created_) {
        c.created_ = true;
        c.OnCreated();
    }
    // Worked out after OnCreated, which may have disabled or destroyed the component; then
    // OnEnabled is not called.
    const bool wanted = o.activeInHierarchy_ && c.enabledSelf_ && !c.IsDestroyed();
    if (wanted && !c.live_)
        MakeLive(c);
    else if (!wanted && c.live_ && !c.IsDestroyed())
        MakeUnlive(c);
}

void World::MakeLive(Component& c) {
    // All bookkeeping comes before OnEnabled, so a component that disables itself there finds its
    // slot and count in place. One that has already started is not queued again: OnStarted runs
    // once, OnEnabled each time.
    c.live_ = true;
    c.liveSlot_ = live_.size();
    live_.push_back(&c);
    ++liveCount_;
    if (!c.started_) pendingStart_.push_back(RefTo(&c));
    c.OnEnabled();
}

void World::MakeUnlive(Component& c) {
    c.live_ = false;
    // Leaves a hole instead of erasing, since ForEachLive may be walking the list by index. With
    // A, B, C live, disabling B gives A, null, C and a liveCount_ of 2 until CompactLive moves C
    // to slot 1.
    if (c.liveSlot_ < live_.size() && live_[c.liveSlot_] == &c) live_[c.liveSlot_] = nullptr;
    c.liveSlot_ = SIZE_MAX;
    --liveCount_;
    routines_.StopAllOf(c);
    c.OnDisabled();
}

void World::RefreshSubtree(GameObject& root) {
    // Every flag first, so that callbacks see the final state of the whole subtree.
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    for (auto* o : subtree) o->activeInHierarchy_ = o->activeSelf_ && (!o->parent_ || o->parent_->activeInHierarchy_);
    if (building_) return;
    for (auto* o : subtree) {
        if (o->destroyed_) continue;
        auto components = o->components_;  // callbacks may add components
        for (auto& c : components) Refresh(*c);
    }
}

void World::SetActiveOf(GameObject& o, bool active) {
    if (o.destroyed_) return;
    // The lock is tested before the equality check below. A shown object hidden and then shown
    // again under a lock must queue both calls; comparing first would drop the second as no change
    // and leave it hidden.
    if (IsLocked()) {
        Ref<GameObject> ref = RefTo(&o);
        Defer([ref, active] {
            if (auto* p = ref.Get()) p->SetActive(active);
        });
        return;
    }
    if (o.activeSelf_ == active) return;
    o.activeSelf_ = active;
    RefreshSubtree(o);
}

void World::SetEnabledOf(Component& c, bool enabled) {
    if (c.IsDestroyed()) return;
    if (IsLocked()) {
        Ref<Component> ref = RefTo(&c);
        Defer([ref, enabled] {
            if (auto* p = ref.Get()) p->SetEnabled(enabled);
        });
        return;
    }
    if (c.enabledSelf_ == enabled) return;
    c.enabledSelf_ = enabled;
    if (!building_) Refresh(c);
}

void World::MarkDestroyed(GameObject& object) {
    if (object.destroyed_) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    for (auto* o : subtree) {
        o->destroyed_ = true;
        for (auto& c : o->components_) routines_.StopAllOf(*c);
    }
    destroyedObjects_.push_back(object.self_.lock());
}

void World::MarkDestroyed(Component& c) {
    if (c.IsDestroyed()) return;
    c.destroyed_ = true;
    routines_.StopAllOf(c);
    destroyedComponents_.push_back(c.self_.lock());
}

void World::FinishComponent(Component& c) {
    if (c.live_) MakeUnlive(c);
    delayed_.CancelAll(c);
    if (c.created_) {
        c.created_ = false;  // OnDestroyed runs once
        c.OnDestroyed();
    }
}

void World::FlushDestroyed() {
    // Callbacks may destroy more. The queues are moved out before use, so new entries land in
    // fresh ones and are handled by another round.
    while (!destroyedComponents_.empty() || !destroyedObjects_.empty()) {
        auto components = std::move(destroyedComponents_);
        destroyedComponents_.clear();
        for (auto& c : components) FinishComponent(*c);

        auto objects = std::move(destroyedObjects_);
        destroyedObjects_.clear();
        for (auto& root : objects) {
            std::vector<GameObject*> subtree;  // every object below a destroyed one is destroyed
            std::vector<GameObject*> stack{root.get()};
            while (!stack.empty()) {
                GameObject* o = stack.back();
                stack.pop_back();
                subtree.push_back(o);
                for (auto* child : o->children_) stack.push_back(child);
            }
            // Two passes, so the live components of the whole subtree get OnDisabled before the
            // OnDestroyed calls below begin.
            for (auto* o : subtree)
                for (auto& c : std::vector(o->components_))
                    if (c->live_) MakeUnlive(*c);
            for (auto* o : subtree)
                for (auto& c : std::vector(o->components_)) FinishComponent(*c);
            if (root->parent_) std::erase(root->parent_->children_, root.get());
            root->parent_ = nullptr;
            for (auto* o : subtree) o->released_ = true;
        }
        routines_.Collect();  // sequence frames go before the components they refer to
        for (auto& c : components)
            if (!c->object_->destroyed_) std::erase(c->object_->components_, c);
        std::erase_if(objects_, [](const std::shared_ptr<GameObject>& o) { return o->released_; });
    }
}

// ---- frame -----------------------------------------------------------------------------------

void World::StartPass() {
    for (int pass = 0; pass < kMaxStartPasses && !pendingStart_.empty(); ++pass) {
        auto pending = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& ref : pending) {
            Component* c = ref.Get();
            // A dropped reference is not lost: MakeLive queues the component again when it is
            // enabled, as started_ is still false. Toggling before the pass can queue it twice,
            // and started_ then stops the second call.
            if (!c || !c->live_ || c->started_) continue;  // disabled first: starts when enabled
            c->started_ = true;
            c->OnStarted();
        }
    }
}

template <class Fn>
void World::ForEachLive(uint8_t phase, Fn&& fn) {
    const size_t count = live_.size();  // enabled during this phase: called from the next frame
    for (size_t i = 0; i < count; ++i) {
        Component* c = live_[i];
        if (!c || (c->quietPhases_ & phase) != 0 || !c->started_ || c->IsDestroyed()) continue;
        fn(*c);
    }
}

void World::CompactLive() {
    if (live_.size() == liveCount_) return;
    std::erase(live_, nullptr);
    for (size_t i = 0; i < live_.size(); ++i) live_[i]->liveSlot_ = i;
}

void World::SafePoint() {
    // Actions queued by an action run in the following round. The limit keeps actions that queue
    // themselves from hanging the frame; the rest wait for the next safe point.
    for (int round = 0; round < 64 && !deferred_.empty(); ++round) {
        auto actions = std::move(deferred_);
        deferred_.clear();
        for (auto& action : actions) action();
    }
    FlushDestroyed();
    routines_.Collect();
    CompactLive();
}

void World::Defer(std::function<void()> action) {
    if (!inFrame_ && !IsLocked() && !building_) {
        action();
        return;
    }
    deferred_.push_back(std::move(action));
}

World::Lock::~Lock() {
    // Inside a frame the next safe point runs what was queued; outside one, nothing else will.
    if (--world_.lockDepth_ == 0 && !world_.inFrame_) world_.SafePoint();
}

void World::RunPhysicsSteps() {
    if (time_.timeScale <= 0.0f) return;
    const double step = fixedStep_;
    int steps = 0;
    // A 0.05 s frame at 1/60 s steps takes 3. A 0.2 s frame has 12 due but takes 5 by default, and
    // the 7 left over are dropped below; a remainder under one step is carried into the next
    // frame.
    while (physicsAccumulator_ + kTimeEpsilon >= step && steps < maxPhysicsSteps_) {
        physicsAccumulator_ -= step;
        ++steps;
        const float frameDelta = time_.deltaSeconds;
        time_.deltaSeconds = time_.fixedStepSeconds;
        time_.inPhysicsStep = true;
        ForEachLive(Component::kQuietPhysicsStep, [](Component& c) { c.OnPhysicsStep(); });
        {
            // The inner block ends the lock before SafePoint; were it still held, a queued show or
            // hide would see IsLocked and queue itself again.
            Lock lock(*this);
            for (auto* s : systems_) s->PhysicsStep(*this, time_.fixedStepSeconds);
        }
        ++time_.physicsStep;
        time_.inPhysicsStep = false;
        time_.deltaSeconds = frameDelta;
        SafePoint();
    }
    // A frame far too long to catch up with: drop the backlog rather than fall further behind.
    if (physicsAccumulator_ >= step) physicsAccumulator_ = 0.0;
}

void World::Step(double realDeltaSeconds) {
    // Written as a negation so that NaN fails it too; such a frame runs with the clocks standing
    // still.
    if (!(realDeltaSeconds > 0.0)) realDeltaSeconds = 0.0;
    // By index: a system may add or remove one while it begins (no copy of the list each frame).
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeginFrame(*this, realDeltaSeconds);
    SafePoint();
    ++time_.frame;
    if (scenesSuspended_) {
        time_.realDeltaSeconds = 0.0f;
        time_.deltaSeconds = 0.0f;
        inFrame_ = true;
        for (auto* s : systems_) s->Render(*this);
        inFrame_ = false;
        PerformPendingSceneLoad();
        return;
    }
    inFrame_ = true;
    const double scaled = realDeltaSeconds * static_cast<double>(time_.timeScale);
    time_.realDeltaSeconds = static_cast<float>(realDeltaSeconds);
    time_.realSeconds += realDeltaSeconds;
    time_.deltaSeconds = static_cast<float>(scaled);
    time_.scaledSeconds += scaled;
    physicsAccumulator_ += scaled;

    StartPass();
    SafePoint();
    RunPhysicsSteps();
    // Picks up components enabled during physics, so that they get OnStarted and then OnUpdate in
    // this same frame.
    StartPass();
    ForEachLive(Component::kQuietUpdate, [](Component& c) { c.OnUpdate(); });
    SafePoint();
    routines_.ResumeDue();
    SafePoint();
    delayed_.RunDue();
    SafePoint();
    ForEachLive(Component::kQuietAfterUpdate, [](Component& c) { c.OnAfterUpdate(); });
    SafePoint();
    for (auto* s : systems_) s->Render(*this);
    inFrame_ = false;
    PerformPendingSceneLoad();
}

void World::PerformPendingSceneLoad() {
    if (pendingScene_.empty()) return;
    // Taken out before the load, so a LoadScene call from the builder or a callback survives as
    // the request for the next frame.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    PerformSceneLoad(name);
}

void World::SetTimeScale(float scale) { time_.timeScale = scale > 0.0f ? scale : 0.0f; }

void World::SetFixedStep(double seconds) {
    if (!(seconds > 0.0)) return;
    fixedStep_ = seconds;
    time_.fixedStepSeconds = static_cast<float>(seconds);
}

// Systems are called in the order added, and a second add is ignored, else physics would advance
// twice per step. The pointers are not owned: remove a system before it goes.
void World::AddSystem(System& system) {
    if (std::find(systems_.begin(), systems_.end(), &system) == systems_.end()) systems_.push_back(&system);
}

void World::RemoveSystem(System& system) { std::erase(systems_, &system); }

// ---- scenes ----------------------------------------------------------------------------------

void World::RegisterScene(std::string name, SceneBuilder builder) { scenes_[std::move(name)] = std::move(builder); }

bool World::HasScene(std::string_view name) const { return scenes_.count(std::string(name)) != 0; }

bool World::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        Log("scene: no scene named '" + std::string(name) + "' is registered");
        return false;
    }
    pendingScene_ = std::string(name);
    return true;
}

bool World::LoadSceneNow(std::string_view name) {
    // Inside a frame or a build, loading now would destroy objects under the running callback, so
    // it becomes a request.
    if (inFrame_ || building_) return LoadScene(name);
    if (!HasScene(name)) return LoadScene(name);
    PerformSceneLoad(std::string(name));
    return true;
}

void World::PerformSceneLoad(const std::string& name) {
    for (const auto& o : std::vector(objects_))
        if (!o->destroyed_ && !o->parent_ && !o->survivesSceneLoads_) MarkDestroyed(*o);
    // The old scene ends completely first: its callbacks still see the old SceneName, and its
    // objects are gone before the builder runs.
    SafePoint();

    sceneName_ = name;
    building_ = true;
    builtObjects_.clear();
    scenes_.at(name)(*this);
    building_ = false;

    // Created and enabled in creation order, now that every field of the scene is set.
    auto built = std::move(builtObjects_);
    builtObjects_.clear();
    for (auto* o : built) {
        // Hidden objects are left out; RefreshSubtree creates their components when they are first
        // shown. An object destroyed by an earlier callback is skipped without being created.
        if (o->destroyed_ || !o->activeInHierarchy_) continue;
        auto components = o->components_;
        for (auto& c : components) Refresh(*c);
    }
    SafePoint();
}

void World::Shutdown() {
    if (shuttingDown_) return;
    shuttingDown_ = true;
    for (const auto& o : std::vector(objects_))
        if (!o->destroyed_ && !o->parent_) MarkDestroyed(*o);
    // FlushDestroyed rather than SafePoint: actions still queued are dropped below, not run.
    // Objects marked to survive scene loads go too, while scenes, systems, services and clocks
    // stay.
    FlushDestroyed();
    routines_.Collect();
    objects_.clear();
    live_.clear();
    liveCount_ = 0;
    pendingStart_.clear();
    deferred_.clear();
    shuttingDown_ = false;
}

}  // namespace engine
