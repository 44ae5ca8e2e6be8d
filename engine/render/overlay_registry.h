#pragma once
// The 2D layers drawn over the 3D scene each frame. The renderer provides one as a world
// service and builds every registered overlay, lowest order first, after the 3D pass.
#include <algorithm>
#include <vector>

#include "engine/render/draw_list_2d.h"

namespace engine {

class OverlayRegistry {
public:
    void Add(Overlay2D& overlay) {
        if (std::find(overlays_.begin(), overlays_.end(), &overlay) == overlays_.end()) overlays_.push_back(&overlay);
    }
    void Remove(Overlay2D& overlay) { std::erase(overlays_, &overlay); }
    size_t Count() const { return overlays_.size(); }

    // Clears `list`, then appends every overlay's triangles; equal orders keep registration order.
    void BuildAll(DrawList2D& list, int widthPx, int heightPx) {
        list.Clear();
        std::vector<Overlay2D*> sorted = overlays_;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const Overlay2D* a, const Overlay2D* b) { return a->OverlayOrder() < b->OverlayOrder(); });
        for (Overlay2D* overlay : sorted) overlay->BuildOverlay(list, widthPx, heightPx);
    }

private:
    std::vector<Overlay2D*> overlays_;
};

}  // namespace engine
