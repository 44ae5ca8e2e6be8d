#pragma once
// A picture shared by materials and widgets. Changing its pixels bumps the revision; a renderer
// uploads a texture again when the revision it holds is older.
#include <cstdint>
#include <memory>
#include <utility>

#include "engine/render/image_data.h"

namespace engine {

class Texture {
public:
    explicit Texture(ImageData image) : image_(std::move(image)), id_(NextId()) {}
    static std::shared_ptr<Texture> Create(ImageData image) { return std::make_shared<Texture>(std::move(image)); }

    const ImageData& Image() const { return image_; }
    void SetImage(ImageData image) {
        image_ = std::move(image);
        ++revision_;
    }
    uint64_t Revision() const { return revision_; }
    uint64_t Id() const { return id_; }  // unique for the run

    bool linearFilter = true;  // false: nearest texel (pixel art, atlases of tiny glyphs)
    bool repeat = false;       // wrap instead of clamping at the edges
    bool mipmaps = false;

private:
    static uint64_t NextId() {
        static uint64_t next = 1;
        return next++;
    }
    ImageData image_;
    uint64_t revision_ = 1;
    uint64_t id_;
};

}  // namespace engine
