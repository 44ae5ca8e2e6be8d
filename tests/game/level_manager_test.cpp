// Level assembly: the chosen level and bus, the mode's dress, the checkpoint sequence, City's
// traffic, minimap and arrow two seconds in, and the arrow itself.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "game/level_fixture.h"

namespace {

using test::LevelFixture;
using test::Mode;

// Both accessors dereference the object and its component unchecked, so call them only after Start
// has loaded a scene that holds the arrow and the minimap.
class LevelManagerTest : public LevelFixture {
protected:
    game::ArrowFollow& ArrowOf() { return *Obj("Arrow")->GetComponent<game::ArrowFollow>(); }
    minimap::Minimap& Map() { return *Obj("MiniMap")->GetComponent<minimap::Minimap>(); }
};

TEST_F(LevelManagerTest, GreenLevelSevenWithBusThree) {
    // Stored before Start, because the setting must already be there when the cameras are set up.
    // The chase camera and the bus's own driver camera are both expected to end with 400 as their
    // far clip.
    Seed([](engine::KeyValueStore& s) { s.SetInt("CameraFar", 400); });
    Start(Mode::Green, 7, 3);
    EXPECT_EQ(levels->SelectedLevel, 7);
    // Start counts buses from one, as the object names do, while SelectedBus counts from zero: bus
    // 3 reads back as 2.
    EXPECT_EQ(levels->SelectedBus(), 2);
    EXPECT_TRUE(Shown("GreenLevel7"));
    EXPECT_FALSE(Shown("GreenLevel1"));
    EXPECT_FALSE(Shown("SnowLevel7"));
    EXPECT_TRUE(Shown("Bus3"));
    for (const char* other : {"Bus1", "Bus2", "Bus4"}) EXPECT_FALSE(Shown(other)) << other;
    const engine::GameObject& start = *Obj("GreenLevel7Start");
    EXPECT_LT(engine::Distance(Obj("Bus3")->Position(), start.Position()), 0.2f);  // settling on its springs
    EXPECT_EQ(gameplay, Obj("Bus3")->GetComponent<game::Gameplay>());
    EXPECT_FLOAT_EQ(Obj("ChaseCamera")->GetComponent<engine::Camera>()->farClip, 400.0f);
    EXPECT_FLOAT_EQ(Obj("Bus3")->Find("DriverCamera")->GetComponent<engine::Camera>()->farClip, 400.0f);
    // The green dress.
    EXPECT_EQ(levels->Trn->Layer(0).tint.g, levels->GreenLayers[0].tint.g);
    EXPECT_EQ(levels->RoadMat->mainTexture, levels->SimpleRoad);
    EXPECT_EQ(levels->RoadSidesMat->mainTexture, levels->SimpleRoadSide);
    EXPECT_EQ(levels->SceneLook->sky, levels->GreenSky);
    EXPECT_TRUE(Shown("GreenEnv"));
    EXPECT_FALSE(Shown("SnowParticles"));
    // Traffic, minimap and arrow are not touched outside City.
    Seconds(3.0);
    // Three seconds is past the two-second switch, so a mode check missing from that switch would
    // show up here.
    EXPECT_FALSE(Shown("CityTraffic"));
    EXPECT_FALSE(Shown("MiniMap"));
    EXPECT_FALSE(Shown("Arrow"));
}

TEST_F(LevelManagerTest, SnowDressesTerrainRoadsAndSkyForSnow) {
    Start(Mode::Snow, 2, 4);
    EXPECT_TRUE(Shown("SnowLevel2"));
    EXPECT_TRUE(Shown("Bus4"));
    // One channel of the first layer stands for the whole dress: blue for Snow, where the Green
    // test compares green.
    EXPECT_EQ(levels->Trn->Layer(0).tint.b, levels->SnowLayers[0].tint.b);
    EXPECT_EQ(levels->RoadMat->mainTexture, levels->SnowRoad);
    EXPECT_EQ(levels->RoadSidesMat->mainTexture, levels->SnowRoadSide);
    EXPECT_EQ(levels->SceneLook->sky, levels->SnowSky);
    EXPECT_TRUE(Shown("SnowEnv"));
    EXPECT_TRUE(Shown("SnowParticles"));
    EXPECT_FALSE(Shown("GreenEnv"));
}

TEST_F(LevelManagerTest, CityLeavesTerrainAndRoadsAndSwitchesTrafficMapAndArrowTwoSecondsIn) {
    Seed([](engine::KeyValueStore& s) {
        s.SetInt("Traffic", 0);
        s.SetInt("MiniMap", 1);
        s.SetInt("Arrow", 0);
    });
    Start(Mode::City);
    // No texture at all on the road material shows that City assigned none, neither the simple one
    // nor the snow one.
    EXPECT_EQ(levels->RoadMat->mainTexture, nullptr);
    EXPECT_EQ(levels->SceneLook->sky, levels->CitySky);
    EXPECT_TRUE(Shown("CityEnvironment"));
    // Forcing the traffic on makes its later disappearance the work of the switch. Had it been
    // hidden from the start, "Traffic" set to 0 would pass even if nothing acted on it.
    Obj("CityTraffic")->SetActive(true);  // as a scene might leave it
    Seconds(1.9);
    EXPECT_TRUE(Shown("CityTraffic"));
    EXPECT_FALSE(Shown("MiniMap"));
    // 1.9 and 0.2 seconds straddle the two-second mark, leaving a tenth on each side for frame
    // rounding.
    Seconds(0.2);
    EXPECT_FALSE(Shown("CityTraffic"));
    EXPECT_TRUE(Shown("MiniMapRenderer"));
    EXPECT_TRUE(Shown("MiniMap"));
    EXPECT_EQ(Map().start.Get(), &Bus());
    // The minimap's route runs from the active bus to the first stop. The drop point becomes the
    // destination only after that stop.
    EXPECT_EQ(Map().destination.Get(), Obj("CityStop1"));
    EXPECT_FALSE(Shown("Arrow"));
}

// The screenshot switch makes Snow apply the minimap and arrow settings as City does; without it
// Snow leaves them alone whatever the settings say.
TEST_F(LevelManagerTest, TheScreenshotSwitchAloneShowsMapAndArrowInSnow) {
    for (const bool everyMode : {false, true}) {
        SCOPED_TRACE(everyMode);
        definition.routeHelpersInEveryMode = everyMode;
        // Both settings are on in both rounds, so the switch in the definition is the only thing
        // that differs between them.
        Seed([](engine::KeyValueStore& s) {
            s.SetInt("MiniMap", 1);
            s.SetInt("Arrow", 1);
        });
        Start(Mode::Snow);
        Seconds(1.9);
        EXPECT_FALSE(Shown("MiniMap"));
        Seconds(0.2);
        EXPECT_EQ(Shown("MiniMap"), everyMode);
        EXPECT_EQ(Shown("Arrow"), everyMode);
        if (everyMode) {
            EXPECT_EQ(Map().destination.Get(), Obj("SnowStop1"));
        }
        // Each round needs a fresh run. The world goes first, so that nothing living in it
        // outlasts the store it was started on.
        world.reset();
        store.reset();
    }
}

TEST_F(LevelManagerTest, TrafficWaitsForScaledTime) {
    Start(Mode::City);
    ui->OnPauseClick();
    // Five seconds of frames would be more than enough for the two-second delay if it ran on
    // unscaled time. The pause comes right after Start, so almost none of the delay has passed
    // yet, and the full 2.1 seconds are needed after the resume.
    Seconds(5.0);
    EXPECT_FALSE(Shown("CityTraffic"));
    ui->OnResumeClick();
    Seconds(2.1);
    EXPECT_TRUE(Shown("CityTraffic"));  // "Traffic" absent reads on
}

TEST_F(LevelManagerTest, FiveCheckpointsShowOneAtATimeAndStopAtTheEnd) {
    definition.checkpointsBeforeFirstStop = 4;  // and the stop's own slot: five
    Start();
    ASSERT_EQ(levels->TotalCheckPoints(), 5);
    const char* names[] = {"CP1", "CP2", "CP3", "CP4", "StopMarker1"};
    auto shownCount = [&] {
        int n = 0;
        // Shown gives a bool, which adds 0 or 1, so the sum also catches two markers being visible
        // together.
        for (const char* name : names) n += Shown(name);
        return n;
    };
    EXPECT_TRUE(Shown("CP1"));
    EXPECT_EQ(shownCount(), 1);
    // The count is the index of the marker now showing: after call 1 it is 1 and names[1], CP2,
    // shows; after call 4 StopMarker1 shows; call 5 hides that too and leaves nothing.
    for (int i = 1; i <= 5; ++i) {
        levels->UpdateCheckPoints();
        EXPECT_EQ(levels->CurrentCheckPointCount(), i);
        EXPECT_EQ(shownCount(), i < 5 ? 1 : 0);
        if (i < 5) {
            EXPECT_TRUE(Shown(names[i]));
        }
    }
    // A sixth call has no marker left to show. The count must stay at 5 and not run past the
    // sequence.
    levels->UpdateCheckPoints();
    EXPECT_EQ(levels->CurrentCheckPointCount(), 5);
    EXPECT_EQ(shownCount(), 0);
}

TEST_F(LevelManagerTest, ArrowAndMinimapMoveOnAfterAStopOnlyWithTheMinimapOn) {
    const struct {
        int minimap;
        // The arrow is on in both rounds, yet it moves on to the drop point only with the minimap
        // on. With the minimap off it keeps pointing at the stop already served.
        const char* expected;
    } cases[] = {{1, "CityDropPoint"}, {0, "CityStop1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minimap);
        Seed([&](engine::KeyValueStore& s) {
            s.SetInt("MiniMap", c.minimap);
            s.SetInt("Arrow", 1);
        });
        Start(Mode::City);
        Seconds(2.1);
        ASSERT_TRUE(Shown("Arrow"));
        EXPECT_EQ(ArrowOf().ArrowTarget.Get(), Obj("CityStop1"));
        EXPECT_TRUE(ArrowOf().ArrowLookAtTarget);
        ServeStop(0);
        Seconds(1.1);
        EXPECT_EQ(ArrowOf().ArrowTarget.Get(), Obj(c.expected));
        if (c.minimap == 1) {
            EXPECT_EQ(Map().destination.Get(), Obj("CityDropPoint"));
        }
        world.reset();
        store.reset();
    }
}

TEST_F(LevelManagerTest, TheArrowHoversOverTheBusFacingItsTarget) {
    Seed([](engine::KeyValueStore& s) { s.SetInt("Arrow", 1); });
    Start(Mode::City);
    Seconds(2.1);
    // Gives the arrow frames to follow the bus before the two positions are compared.
    Frames(2);
    const engine::GameObject& arrow = *Obj("Arrow");
    const engine::Vec3 bus = Bus().Position();
    EXPECT_FLOAT_EQ(arrow.Position().x, bus.x);
    EXPECT_FLOAT_EQ(arrow.Position().z, bus.z);
    EXPECT_NEAR(arrow.Position().y, bus.y + 2.25f, 1e-4f);
    const engine::Vec3 toTarget = engine::Normalized(Obj("CityStop1")->Position() - arrow.Position());
    // The dot product of two unit vectors is the cosine of the angle between them, so 0.99 allows
    // about 8 degrees of error.
    EXPECT_GT(engine::Dot(arrow.Forward(), toTarget), 0.99f);
    // Standing on its target: no NaN, it keeps its heading.
    ArrowOf().ArrowTarget = engine::RefTo(Obj("Arrow"));
    // The direction from the arrow to itself has zero length. Dividing it by that length would
    // give NaN, which would then spread into the rotation.
    Frames(2);
    EXPECT_FALSE(std::isnan(arrow.Rotation().w));
}

TEST_F(LevelManagerTest, UpdateMiniMapPastTheLastDestinationLogsAndStays) {
    Seed([](engine::KeyValueStore& s) {
        s.SetInt("Arrow", 1);
        s.SetInt("MiniMap", 1);
    });
    Start(Mode::City);
    Seconds(2.1);
    game::LevelData& data = *levels->LevelData;
    // City has two destinations here, the stop at index 0 and the drop point at index 1, so this
    // first call uses up the last move.
    data.UpdateMiniMap();
    EXPECT_EQ(data.CurrentDestinaionCount(), 1);
    // Capturing starts after the valid move, so the single line counted below belongs to the call
    // that has nowhere left to go.
    engine::LogCapture log;
    data.UpdateMiniMap();
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(data.CurrentDestinaionCount(), 1);
    EXPECT_EQ(ArrowOf().ArrowTarget.Get(), Obj("CityDropPoint"));
}

TEST_F(LevelManagerTest, NoModeChosenSetsNoLevelAndLogsInsteadOfIndexing) {
    Start(Mode::Green, 1);
    engine::LogCapture log;
    // With Green switched off no mode is chosen, and the reload makes the level setup run again in
    // that state. The log must be capturing before this.
    gameManager->IsGreenMode = false;
    world->LoadSceneNow("GamePlay");
    Frames(1);
    // The reload replaces the scene's objects, so the fixture's pointers are renewed before levels
    // is read again.
    Refresh();
    EXPECT_EQ(levels->LevelData.Get(), nullptr);
    EXPECT_TRUE(log.Contains("no mode or level chosen"));
}

}  // namespace
