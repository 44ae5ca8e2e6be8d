/*
 * Tracks each held pointer as a Press from touch-down to release and passes its events to the
 * widget it landed on. Process feeds a frame's input through Down, Move, Up and Cancel, which all
 * share the presses_ list with at most one entry per pointer id. The widget is held by Ref and
 * looked up again for each event, so an event is dropped when the reference gives null.
 */
#include "engine/ui/pointer_router.h"

#include <algorithm>

#include "engine/input/input_state.h"
#include "engine/ui/ui_hit_test.h"

namespace engine {

bool PointerRouter::Down(World& world, int64_t pointerId, UiVec2 pointPx) {
    // A repeated touch-down first ends the old press at its last known point, which keeps one
    // entry per id.
    if (Press* held = Find(pointerId)) Up(world, pointerId, held->lastPx);
    const UiHit hit = HitTestUi(world, pointPx);
    if (!hit.object) return false;
    Press press{pointerId, {}, pointPx};
    const bool taken = hit.selectable && hit.selectable->BeginPress({pointerId, pointPx});
    if (taken) press.target = RefTo(hit.selectable);
    // The press is recorded even when no widget took it, so IsCaptured can be true although Down
    // returned false.
    presses_.push_back(press);
    return taken;
}

void PointerRouter::Move(int64_t pointerId, UiVec2 pointPx) {
    Press* held = Find(pointerId);
    if (!held) return;
    held->lastPx = pointPx;
    if (Selectable* target = held->target.Get()) target->MovePress({pointerId, pointPx});
}

void PointerRouter::Up(const World& world, int64_t pointerId, UiVec2 pointPx) {
    Press* held = Find(pointerId);
    if (!held) return;
    const Ref<Selectable> target = held->target;
    // The target was copied out because erasing invalidates held. Erasing before EndPress means
    // that a widget's reaction already finds the pointer released.
    std::erase_if(presses_, [&](const Press& p) { return p.pointerId == pointerId; });
    if (Selectable* pressed = target.Get()) {
        const bool over = HitTestUi(world, pointPx).selectable == pressed;
        pressed->EndPress({pointerId, pointPx}, over);
    }
}

void PointerRouter::Cancel(int64_t pointerId) {
    Press* held = Find(pointerId);
    if (!held) return;
    // Copied whole, since both the target and the last point are needed after the entry is erased.
    const Press ended = *held;
    std::erase_if(presses_, [&](const Press& p) { return p.pointerId == pointerId; });
    if (Selectable* pressed = ended.target.Get()) pressed->EndPress({pointerId, ended.lastPx}, false);
}

void PointerRouter::CancelAll() {
    while (!presses_.empty()) Cancel(presses_.front().pointerId);
}

void PointerRouter::Process(World& world, const InputState& input) {
    for (const Pointer& p : input.Pointers()) {
        const UiVec2 at{p.x, p.y};
        if (p.pressed) {
            // A pointer already held here lifted earlier in this frame before touching again.
            if (Find(p.id)) Up(world, p.id, at);
            // A tap that starts and ends within one frame still gets both its press and its
            // release.
            Down(world, p.id, at);
            if (p.cancelled)
                Cancel(p.id);
            else if (!p.down)
                Up(world, p.id, at);
            continue;
        }
        if (!Find(p.id)) continue;
        // Moving comes before the ending, so a cancelled press ends at the newest point.
        if (p.moved) Move(p.id, at);
        if (p.cancelled)
            Cancel(p.id);  // the window lost focus: no click
        else if (p.released)
            Up(world, p.id, at);
    }
    // The ids are gathered first because Cancel erases from the list being walked.
    std::vector<int64_t> vanished;
    for (const Press& press : presses_)
        if (!input.FindPointer(press.pointerId)) vanished.push_back(press.pointerId);
    for (int64_t id : vanished) Cancel(id);
}

bool PointerRouter::IsCaptured(int64_t pointerId) const {
    return std::any_of(presses_.begin(), presses_.end(), [&](const Press& p) { return p.pointerId == pointerId; });
}

PointerRouter::Press* PointerRouter::Find(int64_t pointerId) {
    auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.pointerId == pointerId; });
    // The pointer leads into the vector, so it is valid only until presses_ next changes.
    return it == presses_.end() ? nullptr : &*it;
}

}  // namespace engine
