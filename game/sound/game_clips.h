#pragma once
// Every clip the game plays, synthesised by code: no sound files (the game has GameClipLibrary
// make them on a worker as it starts). The same samples come out on every run. Clips are mono at kSynthRateHz, peaks normalised below
// full scale; loops repeat without a seam.
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "game/sound/synth_buffer.h"

namespace game {

struct GameClips {
    engine::ClipPtr buttonClick;       // a menu button, ~0.05 s
    engine::ClipPtr door;              // bus doors: hiss and thunk, ~0.9 s
    engine::ClipPtr checkpointChime;   // a checkpoint passed, ~1 s
    engine::ClipPtr coins;             // coins earned, ~0.6 s
    engine::ClipPtr successJingle;     // level completed, ~2 s
    engine::ClipPtr failureJingle;     // level failed, ~2 s
    engine::ClipPtr reverseBeep;       // reversing; loop it, 1 s per beep
    engine::ClipPtr twoToneHorn;       // ~0.8 s
    engine::ClipPtr deepHorn;          // ~1.2 s
    engine::ClipPtr shortToot;         // ~0.25 s
    engine::ClipPtr menuMusic;         // loop, 10 s
    engine::ClipPtr drivingMusic;      // loop, 8 s
    engine::ClipPtr greenAmbience;     // birds and a breeze; loop, 12 s
    engine::ClipPtr snowAmbience;      // wind; loop, 12 s
    engine::ClipPtr cityAmbience;      // city hum and distant traffic; loop, 12 s
    engine::ClipPtr carEngine;         // a traffic car's engine; loop, 1 s, pitched with its speed

    // Synthesises every clip (a few tenths of a second of work).
    static GameClips Build();

    // The horn of the bus with catalogue id `busId` (1-based); the three horns take turns.
    const engine::ClipPtr& HornForBus(int busId) const;

    // One clip with its name and whether it is meant to loop.
    struct Named {
        std::string_view name;
        engine::ClipPtr clip;
        bool loops;
    };
    // Every clip, in the order of the fields above.
    std::vector<Named> All() const;
};

}  // namespace game
