#pragma once
// A clip the sound service plays: one given outright, or one of the game's synthesised clips,
// taken from the library once made. Empty plays nothing. Main thread.
#include <memory>

#include "engine/audio/audio_clip.h"
#include "game/sound/game_clip_library.h"

namespace game {

class ClipSlot {
public:
    ClipSlot() = default;
    // A clip given outright (a test's, or none).
    ClipSlot(engine::ClipPtr clip) : clip_(std::move(clip)) {}  // NOLINT: implicit, reads as a clip field
    // One of the library's clips.
    ClipSlot(std::shared_ptr<GameClipLibrary> library, GameClipId id) : library_(std::move(library)), id_(id) {}

    // The clip now; a library clip not made yet is made on this thread (that one clip, up to
    // ~50 ms) or waited for. nullptr when empty.
    engine::ClipPtr Get() const;
    // The clip when it is there already; never waits or synthesises. nullptr otherwise.
    engine::ClipPtr IfReady() const;
    // Holds neither a clip nor a library clip.
    bool Empty() const { return !clip_ && !library_; }

private:
    mutable engine::ClipPtr clip_;  // a library clip is kept here once taken
    std::shared_ptr<GameClipLibrary> library_;
    GameClipId id_ = GameClipId::ButtonClick;
};

}  // namespace game
