#pragma once
// Procedural meshes, centred on the origin unless said otherwise. Each call builds a new mesh;
// share the result between renderers rather than building one per object. Round shapes come
// with coarser versions of themselves (Mesh::Lods) that the renderer draws when they look small.
#include <memory>

#include "engine/render/mesh.h"

namespace engine::primitives {

// A box of `size` metres, 24 vertices (flat faces), uvs 0..1 on each face.
std::shared_ptr<Mesh> Cube(Vec3 size = {1, 1, 1});
// A flat rectangle in the xz plane facing +y, `segments` quads along each side; uvs 0..1.
std::shared_ptr<Mesh> Plane(float width = 10.0f, float depth = 10.0f, int segments = 1);
// A UV sphere of `radius`, `slices` around the y axis and `stacks` from pole to pole.
std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int slices = 24, int stacks = 16);
// An upright capped cylinder of `radius` and `height` (y from −height/2 to height/2).
std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1.0f, int slices = 24);
// A 1×1 square in the xy plane facing −z (towards a camera looking along +z).
std::shared_ptr<Mesh> Quad(float width = 1.0f, float height = 1.0f);

}  // namespace engine::primitives
