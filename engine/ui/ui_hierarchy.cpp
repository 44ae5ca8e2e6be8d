#include "engine/ui/ui_hierarchy.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

std::vector<Canvas*> CanvasesTopmostFirst(const World& world) {
    std::vector<Canvas*> canvases;
    for (const auto& object : world.Objects()) {
        if (object->IsDestroyed() || !object->ActiveInHierarchy()) continue;
        for (const auto& component : object->Components()) {
            auto* canvas = dynamic_cast<Canvas*>(component.get());
            if (canvas && canvas->IsActiveAndEnabled()) canvases.push_back(canvas);
        }
    }
    std::sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortOrder != b->sortOrder) return a->sortOrder > b->sortOrder;
        return a->EnableSerial() > b->EnableSerial();
    });
    return canvases;
}

}  // namespace engine
