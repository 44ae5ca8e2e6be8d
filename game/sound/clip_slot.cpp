/*
 * Both getters keep a clip once obtained; while the result is null, later calls ask again.
 */
#include "game/sound/clip_slot.h"

namespace game {

engine::ClipPtr ClipSlot::Get() const {
    if (!clip_ && library_) clip_ = library_->Get(id_);
    return clip_;
}

engine::ClipPtr ClipSlot::IfReady() const {
    if (!clip_ && library_) clip_ = library_->IfReady(id_);
    return clip_;
}

}  // namespace game
