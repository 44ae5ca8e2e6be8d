#pragma once
// Collision shapes on scene objects. A collider that is not a trigger belongs to the nearest
// rigid body on its object or an ancestor (one compound body); without one it is static.
// A trigger volume is always a volume of its own: it reports overlaps and never pushes.
// Each collider keeps its Bullet shape, also while hidden, until a shape parameter or its
// object's world scale changes.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class btCollisionShape;
class btTriangleIndexVertexArray;

namespace engine {

class PhysicsWorld;
class RigidBody;
struct PhysicsVolume;

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    // Offset of the shape from the object's origin, in the object's local units.
    Vec3 Center() const { return center_; }
    void SetCenter(Vec3 center);
    // The rigid body this collider moves with, if any (nearest on its object or an ancestor).
    RigidBody* AttachedBody() const;

    // A new Bullet shape for this collider at the object's world scale; nullptr if impossible.
    // The physics world calls it once and keeps the shape until ShapeChanged or a new scale.
    virtual std::unique_ptr<btCollisionShape> CreateShape(Vec3 worldScale) const = 0;
    // Whether the shape may be part of a moving body (triangle meshes and terrain may not).
    virtual bool CanMove() const { return true; }

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    // Call when a shape parameter changed: the kept shape is dropped and built again when needed.
    void ShapeChanged();
    // For colliders whose shape reads their own data: leaves the physics world and drops the
    // shape while that data is still alive. Call first in the destructor.
    void DropShape();

private:
    friend class PhysicsWorld;
    void PlacementChanged();  // same shape, another role or offset

    PhysicsWorld* physics_ = nullptr;  // set while registered
    uint64_t serial_ = 0;              // registration order, for deterministic reports
    bool isTrigger_ = false;
    Vec3 center_{};
    std::unique_ptr<btCollisionShape> shape_;  // kept while hidden
    Vec3 shapeScale_{};                        // the world scale shape_ was built for
    PhysicsVolume* placedIn_ = nullptr;        // its own volume or its body's compound; none: not in Bullet
    RigidBody* placedWith_ = nullptr;          // the body it was placed for
    bool pending_ = false;                     // waits to be placed at the next refresh
};

class BoxCollider : public Collider {
public:
    Vec3 Size() const { return size_; }
    void SetSize(Vec3 size);  // metres, full extents
    std::unique_ptr<btCollisionShape> CreateShape(Vec3 worldScale) const override;

private:
    Vec3 size_ = Vec3::One();
};

class SphereCollider : public Collider {
public:
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    std::unique_ptr<btCollisionShape> CreateShape(Vec3 worldScale) const override;

private:
    float radius_ = 0.5f;
};

// Upright (y axis) capsule: `height` is the whole length including both caps.
class CapsuleCollider : public Collider {
public:
    float Radius() const { return radius_; }
    float Height() const { return height_; }
    void SetRadiusAndHeight(float radius, float height);
    std::unique_ptr<btCollisionShape> CreateShape(Vec3 worldScale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
};

// Static triangle mesh (roads, buildings). Indices come in threes.
class MeshCollider : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;
    void SetMesh(std::vector<Vec3> vertices, std::vector<int32_t> indices);
    std::unique_ptr<btCollisionShape> CreateShape(Vec3 worldScale) const override;
    bool CanMove() const override { return false; }

private:
    std::vector<Vec3> vertices_;
    std::vector<int32_t> indices_;
    mutable std::vector<float> scaled_;  // Bullet reads vertices from here while the shape lives
    mutable std::unique_ptr<btTriangleIndexVertexArray> mesh_;
};

// Height field on a square grid, starting at the object's origin and spreading along +x, +z.
class TerrainCollider : public Collider {
public:
    TerrainCollider();
    ~TerrainCollider() override;
    // `heights` holds samplesX × samplesZ values, row by row along x; `cellSize` in metres.
    void SetHeights(int samplesX, int samplesZ, float cellSize, std::vector<float> heights);
    float HeightAt(float localX, float localZ) const;  // bilinear; 0 outside the grid
    std::unique_ptr<btCollisionShape> CreateShape(Vec3 worldScale) const override;
    bool CanMove() const override { return false; }
    // Where the Bullet shape's centre sits relative to the object's origin.
    Vec3 ShapeOffset() const;

private:
    int samplesX_ = 0, samplesZ_ = 0;
    float cellSize_ = 1.0f;
    float minHeight_ = 0.0f, maxHeight_ = 0.0f;
    std::vector<float> heights_;
};

}  // namespace engine
