#pragma once
// A banner as drawn over the game: an image with a "Test Ad" label and its size, at its screen
// position, on a canvas of its own. It takes the pointers that land on it (nothing under it is
// pressed); a tap on it only logs "ads: banner clicked".
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "packages/mobileads/ad_types.h"

namespace mobileads {

// Where a banner sits on a canvas.
struct BannerPlacement {
    engine::UiVec2 anchor;     // the canvas point it is pinned to, and its own pivot, 0..1
    engine::UiVec2 sizeDp;     // its size in dp
    engine::UiVec2 sizeUnits;  // its size in canvas units
};

// A banner of `size` at `position` on a canvas of `canvasSize` units. A full-width banner spans
// the canvas; an adaptive banner is 15% of the canvas height tall, kept within 50..90 dp.
BannerPlacement PlaceBanner(AdSize size, AdPosition position, engine::UiVec2 canvasSize);

class BannerOverlay {
public:
    // Builds its objects, hidden.
    BannerOverlay(engine::World& world, AdSize size, AdPosition position);
    // Removes its objects (those the world still has).
    ~BannerOverlay();
    BannerOverlay(const BannerOverlay&) = delete;
    BannerOverlay& operator=(const BannerOverlay&) = delete;

    // False once the world has destroyed its objects (a world shutdown).
    bool Exists() const { return static_cast<bool>(root_); }
    void SetShown(bool shown);
    // Follows the canvas's size (full-width and adaptive banners); does nothing while the size
    // is the one it was laid out for.
    void Layout();

private:
    AdSize size_;
    AdPosition position_;
    engine::Ref<engine::GameObject> root_;
    engine::Ref<engine::RectTransform> rect_;
    engine::Ref<engine::Text> label_;
    engine::UiVec2 laidOutFor_{-1.0f, -1.0f};  // canvas size of the last layout
};

}  // namespace mobileads
