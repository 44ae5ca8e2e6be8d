/*
 * Turns collider parameters into Bullet shapes and tells the physics world when those parameters
 * change. Setters store the new value and then call ShapeChanged or PlacementChanged, which pass
 * it on while the collider is registered; the shape itself is built later, when the world calls
 * CreateShape with the object's scale. Mesh and terrain shapes point into the collider's own
 * buffers, so those classes drop the shape in their own destructors.
 */
#include "engine/physics/collider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

Collider::Collider() = default;
Collider::~Collider() { DropShape(); }

void Collider::OnEnabled() {
    auto* physics = GetWorld().Service<PhysicsWorld>();
    if (!physics) {
        Log("physics: " + TypeName() + " on '" + Object().Name() + "' has no physics world to join");
        return;
    }
    physics->Register(*this);
}

// Leaves the world but keeps shape_, so enabling the collider again at the same scale needs no
// rebuild.
void Collider::OnDisabled() {
    if (physics_) physics_->Unregister(*this);
}

void Collider::ShapeChanged() {
    if (physics_)
        physics_->ShapeChanged(*this);
    else
        shape_.reset();
}

void Collider::PlacementChanged() {
    if (physics_) physics_->PlacementChanged(*this);
}

// Unregisters first, so that no Bullet object points at the shape when it is freed. A second call,
// from the base destructor, finds nothing left to do.
void Collider::DropShape() {
    if (physics_) physics_->Unregister(*this);
    shape_.reset();
}

void Collider::SetTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    PlacementChanged();
}

void Collider::SetCenter(Vec3 center) {
    center_ = center;
    PlacementChanged();
}

// Starts at the collider's own object and goes up through the parents; a disabled body is passed
// over for the next one above.
RigidBody* Collider::AttachedBody() const {
    for (GameObject* o = &Object(); o; o = o->Parent())
        if (auto* b = o->GetComponent<RigidBody>(); b && b->IsActiveAndEnabled()) return b;
    return nullptr;
}

namespace {
float Positive(float v) { return std::fabs(v); }
}  // namespace

void BoxCollider::SetSize(Vec3 size) {
    size_ = size;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(Vec3 s) const {
    // Bullet takes half extents: size (2, 1, 4) at scale (1, 3, 1) gives (1, 1.5, 2).
    const Vec3 half = Scale(size_, s) * 0.5f;
    return std::make_unique<btBoxShape>(btVector3(Positive(half.x), Positive(half.y), Positive(half.z)));
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(Vec3 s) const {
    // A sphere cannot be stretched, so the largest axis scale wins: radius 0.5 at scale (1, 2, 1)
    // becomes 1.
    const float scale = std::max({Positive(s.x), Positive(s.y), Positive(s.z)});
    return std::make_unique<btSphereShape>(Positive(radius_) * scale);
}

void CapsuleCollider::SetRadiusAndHeight(float radius, float height) {
    radius_ = radius;
    height_ = height;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(Vec3 s) const {
    const float radius = Positive(radius_) * std::max(Positive(s.x), Positive(s.z));
    // Radius 0.5 and height 2 leave a straight part of 1; a height below twice the radius leaves
    // 0, which makes the capsule a sphere.
    const float height = Positive(height_) * Positive(s.y);
    // Bullet's height is the straight part between the two half spheres.
    return std::make_unique<btCapsuleShape>(radius, std::max(0.0f, height - 2.0f * radius));
}

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() { DropShape(); }  // the shape reads mesh_

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(Vec3 s) const {
    if (indices_.size() < 3 || indices_.size() % 3 != 0) return nullptr;
    for (int32_t i : indices_)
        if (i < 0 || static_cast<size_t>(i) >= vertices_.size()) {
            Log("physics: mesh on '" + Object().Name() + "' has an index past its " +
                std::to_string(vertices_.size()) + " vertices");
            return nullptr;
        }
    // The scale is baked into a copy of the vertices. Bullet keeps pointers to scaled_ and
    // indices_, so neither may change while the shape is in use.
    scaled_.clear();
    for (const Vec3& v : vertices_) {
        const Vec3 w = Scale(v, s);
        scaled_.insert(scaled_.end(), {w.x, w.y, w.z});
    }
    mesh_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(indices_.size() / 3), const_cast<int*>(indices_.data()), static_cast<int>(3 * sizeof(int32_t)),
        static_cast<int>(vertices_.size()), scaled_.data(), static_cast<int>(3 * sizeof(float)));
    return std::make_unique<btBvhTriangleMeshShape>(mesh_.get(), true);
}

TerrainCollider::TerrainCollider() = default;
TerrainCollider::~TerrainCollider() { DropShape(); }  // the shape reads heights_

void TerrainCollider::SetHeights(int samplesX, int samplesZ, float cellSize, std::vector<float> heights) {
    if (samplesX < 2 || samplesZ < 2 || !(cellSize > 0.0f) ||
        heights.size() != static_cast<size_t>(samplesX) * static_cast<size_t>(samplesZ)) {
        Log("physics: terrain on '" + Object().Name() + "' needs at least 2×2 samples, a positive cell size and " +
            "samplesX × samplesZ heights; kept the old ones");
        return;
    }
    samplesX_ = samplesX;
    samplesZ_ = samplesZ;
    cellSize_ = cellSize;
    heights_ = std::move(heights);
    auto [lo, hi] = std::minmax_element(heights_.begin(), heights_.end());
    minHeight_ = *lo;
    maxHeight_ = *hi;
    ShapeChanged();
}

float TerrainCollider::HeightAt(float x, float z) const {
    if (heights_.empty()) return 0.0f;
    const float gx = x / cellSize_, gz = z / cellSize_;
    if (!(gx >= 0.0f) || !(gz >= 0.0f) || gx > float(samplesX_ - 1) || gz > float(samplesZ_ - 1)) return 0.0f;
    // On the far edge the cell index is held one back: with 5 samples, gx = 4 gives x0 = 3 and fx
    // = 1, so x0 + 1 stays in range.
    const int x0 = std::min(int(gx), samplesX_ - 2), z0 = std::min(int(gz), samplesZ_ - 2);
    const float fx = gx - float(x0), fz = gz - float(z0);
    auto h = [&](int ix, int iz) { return heights_[static_cast<size_t>(iz) * static_cast<size_t>(samplesX_) + static_cast<size_t>(ix)]; };
    const float a = h(x0, z0) + (h(x0 + 1, z0) - h(x0, z0)) * fx;
    const float b = h(x0, z0 + 1) + (h(x0 + 1, z0 + 1) - h(x0, z0 + 1)) * fx;
    return a + (b - a) * fz;
}

// Bullet centres a height field on its bounds: 5 samples 2 m apart give an offset of 4 along x,
// and heights from 1 to 5 give 3 in y.
Vec3 TerrainCollider::ShapeOffset() const {
    return {float(samplesX_ - 1) * cellSize_ * 0.5f, (minHeight_ + maxHeight_) * 0.5f, float(samplesZ_ - 1) * cellSize_ * 0.5f};
}

std::unique_ptr<btCollisionShape> TerrainCollider::CreateShape(Vec3 s) const {
    if (heights_.empty()) return nullptr;
    auto shape = std::make_unique<btHeightfieldTerrainShape>(samplesX_, samplesZ_, heights_.data(), minHeight_,
                                                             maxHeight_, 1, false);
    // Bullet's grid spacing is 1, so the cell size goes into the scaling.
    shape->setLocalScaling(btVector3(cellSize_ * Positive(s.x), Positive(s.y), cellSize_ * Positive(s.z)));
    return shape;
}

}  // namespace engine
