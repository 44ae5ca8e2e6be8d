#pragma once
// A rectangle of colour, optionally textured, drawn whole or filled part-way.
#include <memory>

#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image_fill.h"

namespace engine {

class Image : public Graphic {
public:
    // Simple draws the whole rect; Filled only its fill amount.
    enum class Type { Simple, Filled };

    std::shared_ptr<Texture> texture;  // nullptr: plain colour
    UiRect uvRect{0, 0, 1, 1};         // the part of the texture shown, 0..1, v = 0 at the top
    Type type = Type::Simple;          // Filled shows only the fill amount of the rect
    bool fillClockwise = true;         // direction of a radial fill

    // How a Filled image grows; changing it turns an origin the new method lacks into 0.
    ImageFillMethod FillMethod() const { return fillMethod_; }
    void SetFillMethod(ImageFillMethod method);
    // 0-based index into the method's origins (see ImageFillMethod); out of range logs and is ignored.
    int FillOrigin() const { return fillOrigin_; }
    bool SetFillOrigin(int origin);
    // 0..1; values outside are clamped, NaN reads as 0.
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

    void AppendMesh(const UiDrawContext& context) override;

private:
    ImageFillMethod fillMethod_ = ImageFillMethod::Horizontal;
    int fillOrigin_ = 0;
    float fillAmount_ = 1.0f;
};

}  // namespace engine
