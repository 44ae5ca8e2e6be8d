/*
 * Builds the whole set of clips in one go on the calling thread, without the library's slots or
 * lock, and picks from or lists the result. Build calls the same makers as the library's table, so
 * a change of maker belongs in both.
 */
#include "game/sound/game_clips.h"

#include "game/sound/ambience_sounds.h"
#include "game/sound/bus_sounds.h"
#include "game/sound/interface_sounds.h"
#include "game/sound/music_loops.h"

namespace game {

GameClips GameClips::Build() {
    GameClips clips;
    clips.buttonClick = MakeButtonClick();
    clips.door = MakeDoor();
    clips.checkpointChime = MakeCheckpointChime();
    clips.coins = MakeCoins();
    clips.successJingle = MakeSuccessJingle();
    clips.failureJingle = MakeFailureJingle();
    clips.reverseBeep = MakeReverseBeep();
    clips.twoToneHorn = MakeTwoToneHorn();
    clips.deepHorn = MakeDeepHorn();
    clips.shortToot = MakeShortToot();
    clips.menuMusic = MakeMenuMusic();
    clips.drivingMusic = MakeDrivingMusic();
    clips.greenAmbience = MakeGreenAmbience();
    clips.snowAmbience = MakeSnowAmbience();
    clips.cityAmbience = MakeCityAmbience();
    clips.carEngine = MakeCarEngineNote();
    return clips;
}

const engine::ClipPtr& GameClips::HornForBus(int busId) const {
    // In C++ % keeps the sign of the left side, so the + 3 and second % 3 bring ids below 1 into
    // 0..2 as well. Id 1 gives 0, id 3 gives 2 and id 4 gives 0 again; id 0 gives (-1 + 3) % 3 =
    // 2, the short toot.
    const int turn = ((busId - 1) % 3 + 3) % 3;
    return turn == 0 ? twoToneHorn : turn == 1 ? deepHorn : shortToot;
}

std::vector<GameClips::Named> GameClips::All() const {
    // The names match the library's table. They view string literals, so they outlive this object.
    return {
        {"buttonClick", buttonClick, false},
        {"door", door, false},
        {"checkpointChime", checkpointChime, false},
        {"coins", coins, false},
        {"successJingle", successJingle, false},
        {"failureJingle", failureJingle, false},
        {"reverseBeep", reverseBeep, true},
        {"twoToneHorn", twoToneHorn, false},
        {"deepHorn", deepHorn, false},
        {"shortToot", shortToot, false},
        {"menuMusic", menuMusic, true},
        {"drivingMusic", drivingMusic, true},
        {"greenAmbience", greenAmbience, true},
        {"snowAmbience", snowAmbience, true},
        {"cityAmbience", cityAmbience, true},
        {"carEngine", carEngine, true},
    };
}

}  // namespace game
