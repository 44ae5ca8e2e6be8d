#pragma once
// Scene objects: a name, a tag, a place in the hierarchy, a transform and components.
// Objects are owned by their World; parents and children refer to each other directly and
// are destroyed together.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class World;

class GameObject {
public:
    GameObject(World& world, std::string name, uint64_t id);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    uint64_t Id() const { return id_; }
    // Collision layer 0..31 (which layers meet is the physics world's matrix).
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }
    World& GetWorld() const { return *world_; }

    // Shown or hidden by itself; active in the hierarchy only if every ancestor is shown too.
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Shows or hides this object and everything below it; components below get their
    // OnCreated/OnEnabled or OnDisabled at once (queued while the world is locked).
    void SetActive(bool active);

    GameObject* Parent() const { return parent_; }
    GameObject& Root();
    const std::vector<GameObject*>& Children() const { return children_; }
    // Moves this object under `parent` (nullptr: to the root). With keepWorldTransform the
    // object stays where it is in the world; otherwise its local transform is kept.
    void SetParent(GameObject* parent, bool keepWorldTransform = true);
    // A descendant by name, or a path of names such as "Doors/Front"; hidden ones included.
    GameObject* Find(std::string_view path) const;
    bool IsChildOf(const GameObject& ancestor) const;

    // Transform. Local values are relative to the parent; the others are in world space.
    Vec3 LocalPosition() const { return localPosition_; }
    Quat LocalRotation() const { return localRotation_; }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    void SetLocalRotation(Quat q) { localRotation_ = q.Normalized(); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Quat::Euler(degrees)); }
    void SetLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 LossyScale() const;
    void SetPosition(Vec3 worldPosition);
    void SetRotation(Quat worldRotation);
    void SetPositionAndRotation(Vec3 worldPosition, Quat worldRotation);
    Vec3 TransformPoint(Vec3 localPoint) const;
    Vec3 InverseTransformPoint(Vec3 worldPoint) const;
    Vec3 TransformDirection(Vec3 localDirection) const { return Rotation().Rotate(localDirection); }
    Vec3 Forward() const { return TransformDirection(Vec3::Forward()); }
    Vec3 Right() const { return TransformDirection(Vec3::Right()); }
    Vec3 Up() const { return TransformDirection(Vec3::Up()); }

    // Adds a component; outside a scene build and with the object active it is created and
    // enabled before this returns.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_shared<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
        return nullptr;
    }
    // This object first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : children_)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    const std::vector<std::shared_ptr<Component>>& Components() const { return components_; }

    // Destroys this object and everything below it at the next safe point; reads as absent at once.
    void Destroy();
    bool IsDestroyed() const { return destroyed_; }
    bool SurvivesSceneLoads() const { return survivesSceneLoads_; }

private:
    friend class World;
    friend Ref<GameObject> RefTo(GameObject* object);

    void Attach(std::shared_ptr<Component> component);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
        for (auto* child : children_) child->CollectInChildren(out, includeInactive);
    }

    World* world_;
    std::weak_ptr<GameObject> self_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    uint64_t id_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::shared_ptr<Component>> components_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_ = Vec3::One();
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    bool released_ = false;  // its callbacks are done; the world lets go of it
    bool survivesSceneLoads_ = false;
};

Ref<GameObject> RefTo(GameObject* object);

}  // namespace engine
