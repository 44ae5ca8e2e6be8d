#pragma once
// The clips the buses make, synthesised.
#include "engine/audio/audio_clip.h"

namespace game {

// The doors: a pneumatic hiss closing on a thunk, about 0.9 s.
engine::ClipPtr MakeDoor();
// One reversing beep and its pause, exactly 1 s, meant to loop.
engine::ClipPtr MakeReverseBeep();
// A bright two-note horn (a major third), about 0.8 s.
engine::ClipPtr MakeTwoToneHorn();
// A deep, long horn (a low fifth), about 1.2 s.
engine::ClipPtr MakeDeepHorn();
// A short high toot, about 0.25 s.
engine::ClipPtr MakeShortToot();
// A diesel engine's note at idle (45 Hz and its overtones, with a slow beat), exactly 1 s, meant
// to loop and to be played faster as the engine revs.
engine::ClipPtr MakeEngineNote();
// The air brakes let go: a sharp hiss that dies away, about 0.8 s.
engine::ClipPtr MakeBrakeHiss();

}  // namespace game
