#pragma once
// Screen-space triangles for the UI layer: window pixels, origin at the top-left corner, drawn
// in the order they were added, over the 3D scene, with alpha blending.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/texture.h"

namespace engine {

struct Vertex2D {
    float x, y;        // window pixels
    float u, v;        // texture coordinates, 0..1, v = 0 at the top of the picture
    uint8_t r, g, b, a;
};

struct DrawCommand2D {
    std::shared_ptr<Texture> texture;  // nullptr: plain colour
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct DrawList2D {
    std::vector<Vertex2D> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawCommand2D> commands;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
    // A quad from its four corners (top-left, top-right, bottom-right, bottom-left).
    void AddQuad(const Vertex2D (&corners)[4], const std::shared_ptr<Texture>& texture) {
        const auto base = static_cast<uint32_t>(vertices.size());
        vertices.insert(vertices.end(), corners, corners + 4);
        const uint32_t first = static_cast<uint32_t>(indices.size());
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        if (!commands.empty() && commands.back().texture == texture &&
            commands.back().firstIndex + commands.back().indexCount == first)
            commands.back().indexCount += 6;
        else
            commands.push_back({texture, first, 6});
    }
};

// Something that draws over the 3D scene each frame (the UI canvases, the ads, the FPS counter).
class Overlay2D {
public:
    virtual ~Overlay2D() = default;
    // Lower orders draw first.
    virtual int OverlayOrder() const { return 0; }
    // Appends this frame's triangles for a window of the given size.
    virtual void BuildOverlay(DrawList2D& list, int widthPx, int heightPx) = 0;
};

}  // namespace engine
