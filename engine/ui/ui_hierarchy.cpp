/*
 * Sorts the enabled canvases by descending sortOrder; on a tie the higher enable serial goes
 * first, so orders 0, 5, 5 put both fives ahead.
 */
#include "engine/ui/ui_hierarchy.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

std::vector<Canvas*> CanvasesTopmostFirst(const World& world) {
    std::vector<Canvas*> canvases = Canvas::EnabledIn(world);
    std::sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortOrder != b->sortOrder) return a->sortOrder > b->sortOrder;
        return a->EnableSerial() > b->EnableSerial();
    });
    return canvases;
}

}  // namespace engine
