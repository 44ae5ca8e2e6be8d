/*
 * Implements the hierarchy and the transforms that depend on it. Only local position, rotation and
 * scale are stored; world values are worked out on each request by walking up the parents, so
 * moving a parent moves its descendants with nothing to update. Activity, destruction and newly
 * attached components are handed to the world, which runs the callbacks.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name, uint64_t id)
    : world_(&world), name_(std::move(name)), id_(id) {}

void GameObject::SetActive(bool active) { world_->SetActiveOf(*this, active); }

GameObject& GameObject::Root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

bool GameObject::IsChildOf(const GameObject& ancestor) const {
    for (const GameObject* p = parent_; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

void GameObject::SetParent(GameObject* parent, bool keepWorldTransform) {
    if (parent == parent_) return;
    // Either case would close a loop in the parent chain, and the walks in Root, IsChildOf and
    // Position would not end.
    if (parent && (parent == this || parent->IsChildOf(*this))) {
        Log("object: cannot put '" + name_ + "' under its own descendant '" + parent->name_ + "'");
        return;
    }
    if (world_->IsLocked()) {
        Ref<GameObject> self = RefTo(this), target = RefTo(parent);
        // The raw parent is only tested for null, never followed: it tells a move to the root from
        // a target that was destroyed while the move waited, in which case nothing happens.
        world_->Defer([self, target, parent, keepWorldTransform] {
            if (self && (!parent || target)) self->SetParent(target.Get(), keepWorldTransform);
        });
        return;
    }
    // Read before relinking, since these results depend on the current parent.
    const Vec3 position = Position();
    const Quat rotation = Rotation();
    const Vec3 scale = LossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorldTransform) {
        SetPosition(position);
        SetRotation(rotation);
        localScale_ = parent_ ? InverseScale(scale, parent_->LossyScale()) : scale;
    }
    // The new ancestors may be hidden or shown differently from the old ones.
    world_->RefreshSubtree(*this);
}

GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        // Each name is matched against direct children only, and the first live match is taken
        // without backtracking: with two children named "Doors", "Doors/Front" looks only in the
        // first.
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto* child : at->children_)
            if (!child->destroyed_ && child->name_ == part) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path matches nothing, not this object.
    return at == this ? nullptr : const_cast<GameObject*>(at);
}

Vec3 GameObject::Position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

Quat GameObject::Rotation() const { return parent_ ? parent_->Rotation() * localRotation_ : localRotation_; }

Vec3 GameObject::LossyScale() const { return parent_ ? Scale(parent_->LossyScale(), localScale_) : localScale_; }

void GameObject::SetPosition(Vec3 worldPosition) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
}

void GameObject::SetRotation(Quat worldRotation) {
    // World rotation is parent times local, so the parent's inverse goes on the left; normalizing
    // keeps rounding errors from building up.
    localRotation_ = (parent_ ? parent_->Rotation().Inverse() * worldRotation : worldRotation).Normalized();
}

void GameObject::SetPositionAndRotation(Vec3 worldPosition, Quat worldRotation) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
}

Vec3 GameObject::TransformPoint(Vec3 localPoint) const {
    // Scale, then rotate, then move; InverseTransformPoint undoes these in reverse. With position
    // (10, 0, 0), scale 2 and no rotation, local (1, 0, 0) becomes (12, 0, 0).
    return Position() + Rotation().Rotate(Scale(LossyScale(), localPoint));
}

Vec3 GameObject::InverseTransformPoint(Vec3 worldPoint) const {
    return InverseScale(Rotation().Inverse().Rotate(worldPoint - Position()), LossyScale());
}

void GameObject::Attach(std::shared_ptr<Component> component) {
    // Both links must be set before OnAttached, since GetWorld follows object_ and RefTo locks
    // self_.
    component->object_ = this;
    component->self_ = component;
    components_.push_back(component);
    world_->OnAttached(*component);
}

void GameObject::Destroy() { world_->Destroy(*this); }

Ref<GameObject> RefTo(GameObject* object) {
    if (!object) return {};
    return Ref<GameObject>(object->self_.lock());
}

}  // namespace engine
