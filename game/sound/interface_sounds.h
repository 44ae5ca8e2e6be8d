#pragma once
// The clips of menus and rewards, synthesised.
#include "engine/audio/audio_clip.h"

namespace game {

// A short tick for buttons, about 50 ms.
engine::ClipPtr MakeButtonClick();
// Two rising bell strikes for a checkpoint passed, about 1 s.
engine::ClipPtr MakeCheckpointChime();
// A bright rising arpeggio for coins earned, about 0.6 s.
engine::ClipPtr MakeCoins();
// A rising major arpeggio landing on a held chord, for a level completed, about 2 s.
engine::ClipPtr MakeSuccessJingle();
// A slow falling line ending on a wobbling low note, for a level failed, about 2 s.
engine::ClipPtr MakeFailureJingle();

}  // namespace game
