#pragma once
// How a surface looks: a colour times an optional picture, lit by the scene's sun and ambient.
// Renderers hold materials through shared_ptr: change a shared material (its colour, or swap
// its texture) and every renderer holding it shows the change from the next frame.
#include <cstdint>
#include <memory>
#include <utility>

#include "engine/render/color.h"
#include "engine/render/render_math.h"
#include "engine/render/texture.h"

namespace engine {

class Material {
public:
    Material() : id_(NextId()) {}
    explicit Material(Color c, std::shared_ptr<Texture> texture = nullptr)
        : color(c), mainTexture(std::move(texture)), id_(NextId()) {}
    static std::shared_ptr<Material> Create(Color c, std::shared_ptr<Texture> texture = nullptr) {
        return std::make_shared<Material>(c, std::move(texture));
    }

    Color color = Color::White();          // multiplies the texture; alpha < 1 needs `transparent`
    std::shared_ptr<Texture> mainTexture;   // nullptr: the colour alone; may be swapped at any time
    Vec2 tiling{1, 1};                      // texture repeats across the mesh's 0..1 uvs
    float specular = 0.15f;                 // strength of the sun's highlight, 0..1
    float shininess = 32.0f;                // highlight tightness (Blinn exponent)
    bool transparent = false;               // blended after the opaque pass, sorted far to near
    bool unlit = false;                     // colour as is: no sun, ambient, shadows

    uint64_t Id() const { return id_; }  // unique for the run; groups draws

private:
    static uint64_t NextId() {
        static uint64_t next = 1;
        return next++;
    }
    uint64_t id_;
};

}  // namespace engine
