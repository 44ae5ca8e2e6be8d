/*
 * Runs the game's level code inside GoogleTest: it builds a world, selects a mode, level and bus,
 * and then steps frames while a test watches. A test may first alter the level definition and seed
 * the store; both must happen before Start, which opens the store and loads the scenes whose
 * builders read the definition. The play scene builder creates the level manager, then the levels
 * of all three modes, then the buses, and the screen last because it writes into the buses. After
 * loading, the fixture keeps raw pointers to the running managers, and its helpers look objects up
 * by name, move the bus onto trigger volumes and step until a condition holds. The world borrows
 * the store, platform and audio from the fixture, so it is shut down before they are destroyed.
 */
#pragma once
// A small driving level built in code, as the play scene's builder would: the game manager, the
// sound service and the ad service (no fill: every interstitial moves on after its 1 s of real
// time) in a first scene, then a "GamePlay" scene with one level object per mode, a bus with its
// colliders, Gameplay, cameras, doors and the five way-point groups, stops with passengers, a
// checkpoint, a drop point, water, coins, a gate, the level manager and the play screen with
// plain objects as panels and Text widgets. Frames are stepped at 60 per second.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/link_opener.h"
#include "engine/platform/platform.h"
#include "engine/platform/settings.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/terrain_renderer.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "game/ads/ads_manager.h"
#include "game/level/arrow_follow.h"
#include "game/level/gameplay.h"
#include "game/level/level_data.h"
#include "game/level/level_manager.h"
#include "game/level/passenger_move.h"
#include "game/level/play_buttons.h"
#include "game/level/play_ui.h"
#include "game/sound/sound_manager.h"
#include "game/state/game_manager.h"
#include "scenes/passenger_prefab.h"
#include "packages/minimap/minimap.h"
#include "packages/vehicle/car_controller.h"
#include "packages/mobileads/mobile_ads.h"
#include "support/audio_clips.h"
#include "support/temp_dir.h"

namespace test {

// One step of the world in seconds. Every helper that advances time uses this fixed value, so a
// test sees the same number of frames on any machine.
inline constexpr double kLevelFrame = 1.0 / 60.0;

// What the built level holds.
struct LevelDefinition {
    // Applied to all 15 levels of every mode, as is the reward, so a test that moves on to another
    // level meets the same limits.
    int32_t levelTime = 120;  // seconds
    int32_t reward = 250;     // coins
    // One entry per stop: the names of its passengers (figures).
    std::vector<std::vector<std::string>> stops{{"Male1", "Female1", "Male2"}};
    // Each checkpoint takes 40 units of road and pushes everything after it further along z. With
    // 1 the first stop is at z = 80; with 3 the checkpoints are at 40, 80 and 120 and the stop at
    // 160.
    int checkpointsBeforeFirstStop = 1;
    bool carControllers = false;  // buses with the driving package's controller (in neutral)
    bool figurePassengers = false;  // passengers built as the game builds them: figure, animator, body
    bool routeHelpersInEveryMode = false;  // the level manager's screenshot switch
};

// Selects the name prefix, the manager's mode flag and the level list that Start works with.
enum class Mode { Green, Snow, City };

// GoogleTest creates a new instance for each test, so no world or store file carries over. Member
// order matters here: members are initialised from top to bottom and destroyed from bottom to top,
// and later ones are built from earlier ones or point to them.
class LevelFixture : public ::testing::Test {
protected:
    // Physics layers: passengers meet neither the bus's solid body nor each other (they walk
    // into it along the way points, which the scene's bus leaves free of solid parts).
    static constexpr int kPassengerLayer = 8;
    // Given to the bus root and, separately, to its child trigger volume.
    static constexpr int kBusLayer = 9;

    // Must stay ahead of storeFile, whose initialiser calls it, and ahead of store, so that the
    // directory outlives the open database.
    TempDir dir;
    std::filesystem::path storeFile = dir.Path() / "store.sqlite";
    // Empty until Start, which leaves the file free for Seed to write first.
    std::optional<engine::KeyValueStore> store;
    engine::Settings settings;
    engine::RecordingLinkOpener links;
    // Constructed in Start from settings and links, which are declared above it and therefore
    // outlive it.
    std::optional<engine::Platform> platform;
    engine::Audio audio;
    // Holds pointers to store, platform and audio. Being declared after them, it is destroyed
    // before them.
    std::unique_ptr<engine::World> world;
    // Change it before Start. The play scene builder reads it whenever that scene loads, so a
    // later change has no effect until the scene is loaded again.
    LevelDefinition definition;
    // Empty for the green mode, otherwise "Snow" or "City". P turns "Stop1" into "SnowStop1" when
    // the snow mode was chosen.
    std::string prefix;  // names of the chosen level's volumes start with it

    // None of these pointers own anything, and all are null until Start. The first three come from
    // the first scene and are read once; the other three belong to the play scene and are read
    // again by Refresh.
    game::GameManager* gameManager = nullptr;
    game::AdsManager* ads = nullptr;
    game::SoundManager* sound = nullptr;
    game::PlayUI* ui = nullptr;
    game::LevelManager* levels = nullptr;
    game::Gameplay* gameplay = nullptr;

    // Built objects of the play scene, by name.
    // A volume of the chosen level by its name in the green level ("Stop1", "Water", ...).
    std::string P(const std::string& name) const { return prefix + name; }
    // The true argument makes inactive objects count as well, which BuildPlayUi relies on when it
    // looks up buses and a button that are switched off. The result is null for an unknown name.
    // Passenger names carry no mode prefix, and parts such as "Doors" occur in all four buses, so
    // those names do not identify a single object.
    engine::GameObject* Obj(const std::string& name) const { return world->FindObject(name, true); }
    // Takes the parents into account: DoubleRewardPanel is active itself but is not shown while
    // LevelCompleteMainPanel is hidden. A name that does not exist also gives false, so check the
    // spelling when a test expects something hidden.
    bool Shown(const std::string& name) const {
        const engine::GameObject* o = Obj(name);
        return o && o->ActiveInHierarchy();
    }
    // The object and its component must exist, because neither is checked before it is
    // dereferenced. The same holds for the accessors that follow.
    engine::Text& TextOf(const std::string& name) const { return *Obj(name)->GetComponent<engine::Text>(); }
    engine::Button& ButtonOf(const std::string& name) const { return *Obj(name)->GetComponent<engine::Button>(); }
    // Fixed to the first bus, which is Start's default choice. PlaceBusAt and ServeStop go through
    // it, so tests that use them should keep that choice.
    engine::GameObject& Bus() const { return *Obj("Bus1"); }
    engine::RigidBody& BusBody() const { return *Bus().GetComponent<engine::RigidBody>(); }
    int32_t Coins() const { return gameManager->Currency; }

    // This body runs before any member is destroyed, so objects in the world can still reach the
    // store, platform and audio while they shut down. The world is null when a test never called
    // Start.
    ~LevelFixture() override {
        if (world) world->Shutdown();
    }

    void SetUp() override { audio.OpenNullOutput(); }

    // Writes keys as a previous run left them (before Start).
    void Seed(const std::function<void(engine::KeyValueStore&)>& fill) {
        // A store of its own for this scope: it is closed on return, before Start opens the same
        // file.
        engine::KeyValueStore s(storeFile);
        fill(s);
        ASSERT_TRUE(s.Save());
    }
    // Opens the file afresh, so the answer is what has reached the disk and not merely what the
    // running store holds. The unusual fallback lets a test tell a missing key from a stored 0.
    int32_t StoredInt(const std::string& key, int32_t fallback = -999) {
        engine::KeyValueStore reader(storeFile);
        return reader.GetInt(key, fallback);
    }

    // Runs the first scene, chooses `mode` level `level` (1-based) and bus `bus` (1-based) as the
    // menus would, then loads the play scene and takes its first frame.
    void Start(Mode mode = Mode::Green, int32_t level = 1, int32_t bus = 1) {
        prefix = mode == Mode::Green ? "" : (mode == Mode::Snow ? "Snow" : "City");
        // Opened here and not at construction, so that it picks up whatever Seed wrote.
        store.emplace(storeFile);
        platform.emplace(settings, links);
        world = std::make_unique<engine::World>();
        world->ProvideService(&*store);
        world->ProvideService(&*platform);
        world->ProvideService(&audio);
        auto& physics = world->CreateSystem<engine::PhysicsWorld>();
        // The way points lead through the bus: the second lies at x = -0.5, while the chassis
        // reaches from -1.25 to 1.25. With this pair of layers colliding, boarding passengers
        // would be stopped by the body's side.
        physics.SetLayersCollide(kPassengerLayer, kBusLayer, false);
        physics.SetLayersCollide(kPassengerLayer, kPassengerLayer, false);
        mobileads::NetworkSettings network;
        network.fillRate = 0.0;  // as "--ads off": no ad ever fills
        network.latencySeconds = 0.0;
        network.simulatedViewer = true;
        world->CreateSystem<mobileads::MobileAds>(network);
        // Registering only stores the builders; they run at load time. The play scene's builder
        // captures this fixture, so a reload during a test builds the scene again from the current
        // definition.
        world->RegisterScene("First", [](engine::World& w) { BuildServices(w); });
        // One named object is enough for a test to see that the game has gone to the menu.
        world->RegisterScene("MainMenu", [](engine::World& w) { w.CreateObject("MenuMarker"); });
        world->RegisterScene("GamePlay", [this](engine::World& w) { BuildPlayScene(w); });
        world->LoadSceneNow("First");
        // One frame passes before the instances are read, and the assertion below confirms that
        // all three are present.
        world->Step(kLevelFrame);
        gameManager = game::GameManager::Instance();
        ads = game::AdsManager::Instance();
        sound = game::SoundManager::Instance();
        // A failed ASSERT leaves only the function it stands in. The test body goes on with null
        // pointers unless it checks HasFatalFailure after Start.
        ASSERT_TRUE(gameManager && ads && sound);
        // Exactly one of the three flags ends up true. They are set before the play scene is
        // loaded, as is the selection below.
        gameManager->IsGreenMode = mode == Mode::Green;
        gameManager->IsSnowMode = mode == Mode::Snow;
        gameManager->IsCityMode = mode == Mode::City;
        // The manager counts from 0: level 3 becomes index 2. Each mode's list holds 15 levels, so
        // `level` runs from 1 to 15, and likewise `bus` from 1 to 4.
        if (mode == Mode::Green) gameManager->SelectGreenLevel(level - 1);
        if (mode == Mode::Snow) gameManager->SelectSnowLevel(level - 1);
        if (mode == Mode::City) gameManager->SelectCityLevel(level - 1);
        gameManager->SelectBus(bus - 1);
        world->LoadSceneNow("GamePlay");
        Frames(1);
        Refresh();
    }
    // Call this again after a test has caused the play scene to load anew, for instance by
    // replaying: the builder then makes new objects and the old pointers no longer refer to the
    // running scene.
    void Refresh() {
        ui = game::PlayUI::Instance();
        levels = game::LevelManager::Instance();
        gameplay = game::Gameplay::Instance();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(kLevelFrame);
    }
    // Rounds to the nearest frame. For 0.11 s the product is 6.6, adding 0.5 gives 7.1, and 7
    // frames run; without the 0.5 the cast would cut it to 6.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
    // Steps frames until `done` holds; false after `limitSeconds` of frames.
    bool StepUntil(const std::function<bool()>& done, double limitSeconds = 60.0) {
        // The condition is tested before each step, so one that already holds costs no frame. A
        // limit of 1 s allows 60 steps.
        for (int i = 0; i < static_cast<int>(limitSeconds * 60.0); ++i) {
            if (done()) return true;
            world->Step(kLevelFrame);
        }
        // Catches a condition that became true in the very last step.
        return done();
    }
    // Puts the bus where a volume is (it reports at the next physics step).
    void PlaceBusAt(const std::string& volume) {
        // Takes the name without its mode prefix. Inactive volumes are found too, but the bus can
        // be placed there without the volume reacting until it is switched on.
        const engine::GameObject* v = Obj(P(volume));
        ASSERT_NE(v, nullptr) << volume;
        // The volume's origin lies at ground level, and the small lift keeps the bus from starting
        // in contact with the ground. The rotation is taken over as well, so at a stop the bus
        // stands turned by 90 degrees, as the stop does.
        Bus().SetPositionAndRotation(v->Position() + engine::Vec3{0, 0.05f, 0}, v->Rotation());
        // Without this, speed left from earlier frames could carry the bus out of the volume
        // again.
        BusBody().SetVelocity({});
    }
    // Drives the bus through the first stop's boarding: arrival, door, every passenger seated.
    void ServeStop(size_t stop) {
        // `stop` counts from 0 while the names count from 1. Only the first stop is built active,
        // so serve them in order.
        PlaceBusAt("Stop" + std::to_string(stop + 1));
        ASSERT_TRUE(StepUntil([&] { return gameplay->IsAtStop(); }, 1.0)) << "stop " << stop;
        ASSERT_TRUE(ButtonOf("OpenGateButton").Click());
        // The end of boarding is recognised by the bus no longer being at a stop; 60 s of frames
        // are allowed for the whole group to walk in.
        ASSERT_TRUE(StepUntil([&] { return !gameplay->IsAtStop(); }, 60.0)) << "boarding of stop " << stop;
    }
    size_t Voices() { return audio.Mixer().PlayingCount(); }

private:
    static void BuildServices(engine::World& w) {
        w.CreateObject("GameManager").AddComponent<game::GameManager>().PrivacyLink = "https://example.org/privacy";
        auto& soundObject = w.CreateObject("SoundManager");
        soundObject.AddComponent<engine::AudioSource>();
        auto& manager = soundObject.AddComponent<game::SoundManager>();
        // The background loop gets a source on a child object, apart from the one on the manager's
        // own object, and only this one is set to loop.
        auto& music = w.CreateObject("Music", &soundObject).AddComponent<engine::AudioSource>();
        music.SetLoop(true);
        manager.backgroundLoop = engine::RefTo(&music);
        manager.buttonClick = ConstantClip(0.2f, 48000);
        manager.DoorClip = ConstantClip(0.2f, 48000);
        manager.CPPickClip = ConstantClip(0.2f, 48000);
        manager.CoinsPickClip = ConstantClip(0.2f, 48000);
        auto& adsObject = w.CreateObject("AdsManager");
        auto& adsManager = adsObject.AddComponent<game::AdsManager>();
        adsManager.InterstitialAdId_Admob = "unit/interstitial";
        adsManager.RewardedAdId_Admob = "unit/rewarded";
        adsManager.bannerAd_Admob.resize(2);
        adsManager.AdMayAppearPanel = engine::RefTo(&w.CreateObject("AdMayAppearPanel", &adsObject, false));
    }

    // Makes a tagged trigger box whose origin is the middle of its base. The box centre is raised
    // by half the height: a size of 4 in y gives a centre at 2 and a span from 0 to 4. Callers can
    // therefore pass ground positions, and PlaceBusAt can use the position directly.
    static engine::GameObject& Trigger(engine::World& w, const std::string& name, const std::string& tag,
                                       engine::GameObject* parent, engine::Vec3 at, engine::Vec3 size,
                                       bool active = true) {
        auto& o = w.CreateObject(name, parent, active);
        o.SetTag(tag);
        o.SetPosition(at);
        auto& box = o.AddComponent<engine::BoxCollider>();
        box.SetSize(size);
        box.SetCenter({0, size.y * 0.5f, 0});
        box.SetTrigger(true);
        return o;
    }

    // One level object of a mode; its volumes lie along +z from the start.
    void BuildLevel(engine::World& w, const std::string& name, const std::string& p,
                    std::vector<engine::Ref<engine::GameObject>>& list) {
        // Built inactive together with all its children. The three modes' first levels occupy the
        // same coordinates, so only the chosen one may be switched on.
        auto& level = w.CreateObject(name, nullptr, false);
        auto& data = level.AddComponent<game::LevelData>();
        data.LevelTime = definition.levelTime;
        data.LevelReward = definition.reward;
        auto& start = w.CreateObject(name + "Start", &level);
        start.SetPosition({0, 0, 0});
        data.LevelStartPosition = engine::RefTo(&start);
        // Running position along the road, advanced in the headers of both loops. With the default
        // definition the checkpoint is at 40, the stop at 80 and the drop point at 140; a second
        // stop would take 140 and move the drop point to 200.
        float z = 40.0f;
        for (int i = 0; i < definition.checkpointsBeforeFirstStop; ++i, z += 40.0f)
            data.CheckPoints.push_back(engine::RefTo(
                &Trigger(w, p + "CP" + std::to_string(i + 1), "CP", &level, {0, 0, z}, {8, 4, 2})));
        for (size_t s = 0; s < definition.stops.size(); ++s, z += 60.0f) {
            const std::string n = std::to_string(s + 1);
            // The slot of the stop in the checkpoint sequence: a marker, not a volume.
            data.CheckPoints.push_back(engine::RefTo(&w.CreateObject(p + "StopMarker" + n, &level)));
            // Stops after the first are built inactive and have to be switched on by the game as
            // the route advances.
            auto& stop = Trigger(w, p + "Stop" + n, "PickPoint", &level, {0, 0, z}, {4, 4, 12}, s == 0);
            // Turns the long side across the road: the 12 units now run along x from -6 to 6, and
            // the 4 units along z.
            stop.SetRotation(engine::Quat::Euler({0, 90, 0}));
            // PickPoints and PassengerObjects get one entry per stop in the same order, so one
            // index serves both. MapDestinations starts with the same stops but ends one longer,
            // with the drop point.
            data.PickPoints.push_back(engine::RefTo(&stop));
            data.MapDestinations.push_back(engine::RefTo(&stop));
            auto& group = w.CreateObject(p + "Passengers" + n, &level);
            data.PassengerObjects.push_back(engine::RefTo(&group));
            float offset = 0.0f;
            for (const std::string& figure : definition.stops[s]) {
                // The group waits in a diagonal line beside the stop. For a stop at z = 80 the
                // three default passengers stand at (-8, 80), (-9.5, 81.5) and (-11, 83) in x and
                // z, outside the stop's box, which ends at x = -6.
                const engine::Vec3 at{-8.0f - offset, 0.0f, z + offset};
                offset += 1.5f;
                engine::GameObject& person = definition.figurePassengers
                                                 ? scenes::BuildPassenger(w, &group, {figure, at, 90.0f, kPassengerLayer})
                                                 : w.CreateObject(figure, &group);
                person.SetTag("Passenger");
                person.SetLayer(kPassengerLayer);
                person.SetPosition(at);
                // A figure from the prefab brings its own animator and body, so only the plain
                // objects get them here.
                if (!definition.figurePassengers) {
                    person.AddComponent<engine::Animator>();
                    auto& body = person.AddComponent<engine::RigidBody>();
                    body.SetMass(70.0f);
                    // Keeps the capsule upright; otherwise a passenger could topple while being
                    // moved or bumped.
                    body.SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
                    auto& capsule = person.AddComponent<engine::CapsuleCollider>();
                    capsule.SetRadiusAndHeight(0.3f, 1.8f);
                    // Half the height, which puts the feet at the object's origin.
                    capsule.SetCenter({0, 0.9f, 0});
                }
                auto& walk = person.AddComponent<game::PassengerMove>();
                walk.speed = 3.0f;
                // Passengers stand still until boarding enables this component.
                walk.SetEnabled(false);
            }
        }
        auto& drop = Trigger(w, p + "DropPoint", "DropPoint", &level, {0, 0, z}, {8, 4, 8}, false);
        data.DropPoint = engine::RefTo(&drop);
        data.MapDestinations.push_back(engine::RefTo(&drop));
        // Taken from the list so that the count agrees with the definition, including 0 when there
        // are no stops.
        data.NumberOfPassengerPickPoints = static_cast<int32_t>(data.PickPoints.size());
        // These volumes lie 60 units to either side of the road, so a bus on the route at x = 0
        // does not touch them and a test has to place it there on purpose.
        Trigger(w, p + "Water", "Water", &level, {60, 0, 0}, {10, 4, 10});
        Trigger(w, p + "Coins", "Coins", &level, {-60, 0, 0}, {2, 2, 2});
        // Carries the passenger tag but belongs to no stop. Trigger leaves its layer alone, so the
        // layer rule that separates boarding passengers from the bus does not apply to it.
        Trigger(w, p + "StrayPassenger", "Passenger", &level, {-60, 0, 60}, {1, 2, 1});
        auto& gate = Trigger(w, p + "Gate", "Gate", &level, {60, 0, 60}, {6, 4, 2});
        gate.AddComponent<engine::Animator>();
        // The place in the list is the level number minus 1, which is the index Start selects. The
        // loop below keeps to that order.
        list.push_back(engine::RefTo(&level));
        // Levels 2..15 of the mode: the same time and reward, a start of their own, one checkpoint.
        for (int n = 2; n <= 15; ++n) {
            // Cuts the final "1" and appends the number: "GreenLevel1" becomes "GreenLevel2" up to
            // "GreenLevel15". This needs a name that ends in a single digit.
            const std::string other = name.substr(0, name.size() - 1) + std::to_string(n);
            auto& filler = w.CreateObject(other, nullptr, false);
            auto& fillerData = filler.AddComponent<game::LevelData>();
            fillerData.LevelTime = definition.levelTime;
            fillerData.LevelReward = definition.reward;
            auto& fillerStart = w.CreateObject(other + "Start", &filler);
            // A different x per level, 200 for level 2 and 300 for level 3, together with the 45
            // degree turn, lets a test tell from the bus's place which level was started.
            fillerStart.SetPositionAndRotation({100.0f * static_cast<float>(n), 0, 0}, engine::Quat::Euler({0, 45, 0}));
            fillerData.LevelStartPosition = engine::RefTo(&fillerStart);
            fillerData.CheckPoints.push_back(engine::RefTo(&w.CreateObject(other + "CP1", &filler)));
            list.push_back(engine::RefTo(&filler));
        }
    }

    // Adds one group of three points in the bus's own space, so they move and turn with it. Groups
    // 1 to 5 differ only in the seat's z, which runs from -2 to -6.
    static void WayPoints(engine::World& w, engine::GameObject& bus, int group, float seatZ) {
        auto& g = w.CreateObject("WayPoints" + std::to_string(group), &bus);
        // Outside the door, inside it, then the seat of this figure.
        const engine::Vec3 points[] = {{-4.0f, 0, 3.0f}, {-0.5f, 0, 3.0f}, {0.5f, 0, seatZ}};
        for (size_t i = 0; i < 3; ++i) {
            auto& p = w.CreateObject("Point" + std::to_string(i + 1), &g);
            p.SetLocalPosition(points[i]);
            // Only the seat has a rotation of its own: half a turn relative to the bus.
            if (i == 2) p.SetLocalRotation(engine::Quat::Euler({0, 180, 0}));
        }
    }

    engine::GameObject& BuildBus(engine::World& w, int n) {
        // Every bus starts inactive; the one selected has to be switched on after loading.
        auto& bus = w.CreateObject("Bus" + std::to_string(n), nullptr, false);
        bus.SetLayer(kBusLayer);
        auto& body = bus.AddComponent<engine::RigidBody>();
        body.SetMass(9000.0f);
        auto& chassis = bus.AddComponent<engine::BoxCollider>();
        chassis.SetSize({2.5f, 3.0f, 11.0f});
        // The box is 3 high around 1.6, so its underside is 0.1 above the bus's origin.
        chassis.SetCenter({0, 1.6f, 0});
        auto& volume = w.CreateObject("BusVolume", &bus);
        volume.SetLayer(kBusLayer);
        auto& trigger = volume.AddComponent<engine::BoxCollider>();
        // Larger than the chassis by 0.2 in each direction, which is 0.1 on every side, so it
        // meets things just before the solid body does.
        trigger.SetSize({2.7f, 3.2f, 11.2f});
        trigger.SetCenter({0, 1.6f, 0});
        trigger.SetTrigger(true);
        for (int g = 1; g <= 5; ++g) WayPoints(w, bus, g, -1.0f - static_cast<float>(g));
        auto& doors = w.CreateObject("Doors", &bus);
        // This animator is given a track, so DoorOpen really turns the Doors object and a test can
        // observe the movement.
        doors.AddComponent<engine::Animator>().AddTrack({"DoorOpen", "", engine::AnimatorTrack::Property::Rotation,
                                                         {}, {0, 90, 0}, 0.5f, false});
        if (definition.carControllers)
            bus.AddComponent<vehicle::CarController>().SetGearSelector(vehicle::GearSelector::Neutral);
        // Two of its references are filled in later, while the bus is still inactive: the chase
        // camera by BuildPlayScene and the parking image by BuildPlayUi.
        auto& gameplayOnBus = bus.AddComponent<game::Gameplay>();
        gameplayOnBus.Doors = engine::RefTo(&doors);
        auto& cabin = w.CreateObject("DriverCamera", &bus, false);
        cabin.AddComponent<engine::Camera>();
        gameplayOnBus.DriverCamera = engine::RefTo(&cabin);
        gameplayOnBus.ParkingCamera = engine::RefTo(&w.CreateObject("ParkingCamera", &bus, false));
        gameplayOnBus.Headlights = engine::RefTo(&w.CreateObject("Headlights", &bus, false));
        gameplayOnBus.CpPickEffect = engine::RefTo(&w.CreateObject("CpPickEffect", &bus, false));
        auto& coinsEffect = w.CreateObject("CoinsPickEffect", &bus, false);
        coinsEffect.AddComponent<engine::ParticleSystem>();
        gameplayOnBus.CoinsPickEffect = engine::RefTo(&coinsEffect);
        return bus;
    }

    engine::RectTransform& Ui(engine::World& w, const std::string& name, engine::GameObject& parent,
                              bool active = true) {
        engine::RectTransform& rect = engine::CreateUiObject(w, name, parent);
        // Applied after creation, which has no parameter for it.
        rect.Object().SetActive(active);
        return rect;
    }
    engine::Text& TextWidget(engine::World& w, const std::string& name, engine::GameObject& parent) {
        return Ui(w, name, parent).Object().AddComponent<engine::Text>();
    }
    engine::Button& ButtonWidget(engine::World& w, const std::string& name, engine::GameObject& parent,
                                 game::PlayUI& screen, const std::string& handler, const std::string& argument = "") {
        auto& o = Ui(w, name, parent).Object();
        o.AddComponent<engine::Image>();
        auto& button = o.AddComponent<engine::Button>();
        // Handlers are bound by name, so a misspelled one shows up here as a test failure. EXPECT
        // is needed because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(game::BindPlayButton(button, screen, handler, argument));
        return button;
    }

    // Must run after the buses are built, since it looks them up by name and writes to their
    // components. Within it a panel has to be made before the widgets placed on it.
    void BuildPlayUi(engine::World& w, engine::GameObject& busObject) {
        engine::Canvas& canvas = engine::CreateCanvas(w, "PlayCanvas");
        engine::GameObject& root = canvas.Object();
        auto& screen = root.AddComponent<game::PlayUI>();
        // Without a parent the panel goes directly under the canvas root.
        auto panel = [&](const char* name, bool active, engine::GameObject* parent = nullptr) {
            engine::GameObject& o = Ui(w, name, parent ? *parent : root, active).Object();
            return engine::RefTo(&o);
        };
        screen.LoadingPanel = panel("LoadingPanel", false);
        screen.PlayPanel = panel("PlayPanel", true);
        screen.PausePanel = panel("PausePanel", false);
        screen.LevelFailPanel = panel("LevelFailPanel", false);
        screen.TimeUpPanel = panel("TimeUpPanel", false);
        screen.LevelCompleteMainPanel = panel("LevelCompleteMainPanel", false);
        screen.DoubleRewardPanel = panel("DoubleRewardPanel", true, screen.LevelCompleteMainPanel.Get());
        screen.LevelCompletePanel = panel("LevelCompletePanel", false, screen.LevelCompleteMainPanel.Get());
        screen.FeedbackPanel = panel("FeedbackPanel", false);
        screen.MobileDragPanel = panel("MobileDragPanel", true);
        screen.ExtraTimePanel = panel("ExtraTimePanel", false);
        screen.HeadlightButtonGlow = panel("HeadlightButtonGlow", false, screen.PlayPanel.Get());
        screen.DGlow = panel("DGlow", false, screen.PlayPanel.Get());
        screen.NGlow = panel("NGlow", false, screen.PlayPanel.Get());
        screen.RGlow = panel("RGlow", false, screen.PlayPanel.Get());
        engine::GameObject& play = *screen.PlayPanel;
        // Sits on the root and not on PlayPanel, so hiding that panel does not hide it. It is
        // created active and switched off at once.
        ButtonWidget(w, "OpenGateButton", root, screen, "OnOpenBusDoorClick").Object().SetActive(false);
        screen.OpenGateButton = engine::RefTo(Obj("OpenGateButton"));
        ButtonWidget(w, "PauseButton", play, screen, "OnPauseClick");
        ButtonWidget(w, "HeadlightsButton", play, screen, "OnHeadlightsOnOff");
        ButtonWidget(w, "CameraButton", play, screen, "OnChangeCameraClick");
        ButtonWidget(w, "ResumeButton", *screen.PausePanel, screen, "OnResumeClick");
        ButtonWidget(w, "PauseHomeButton", *screen.PausePanel, screen, "OnHomeClick");
        ButtonWidget(w, "FailReplayButton", *screen.LevelFailPanel, screen, "OnReplay");
        screen.LevelFailMessage = engine::RefTo(&TextWidget(w, "LevelFailMessage", *screen.LevelFailPanel));
        // The two buttons of this panel share one handler, and the argument tells them apart.
        screen.ContinueButtonOnETPanel =
            engine::RefTo(&ButtonWidget(w, "ETYesButton", *screen.ExtraTimePanel, screen, "OnETYesNoButtonClick", "Yes"));
        ButtonWidget(w, "ETNoButton", *screen.ExtraTimePanel, screen, "OnETYesNoButtonClick", "No");
        screen.TimerOnYesButton = engine::RefTo(&TextWidget(w, "TimerOnYesButton", *screen.ExtraTimePanel));
        ButtonWidget(w, "DoubleRewardButton", *screen.DoubleRewardPanel, screen, "OnDoubleRewardClick");
        ButtonWidget(w, "CloseDoubleRewardButton", *screen.DoubleRewardPanel, screen, "OnCloseDoubleRewardPanel");
        ButtonWidget(w, "NextLevelButton", *screen.LevelCompletePanel, screen, "OnNextLevel");
        ButtonWidget(w, "RateUsButton", *screen.FeedbackPanel, screen, "RateUs");
        ButtonWidget(w, "CloseFeedbackButton", *screen.FeedbackPanel, screen, "CloseFeedbackPanel");
        screen.TimeText = engine::RefTo(&TextWidget(w, "TimeText", play));
        auto& parking = Ui(w, "ParkingImage", play).Object().AddComponent<engine::Image>();
        parking.type = engine::Image::Type::Filled;
        // All four buses share the one image. Obj must find the buses although they are inactive
        // at this point.
        for (int n = 1; n <= 4; ++n)
            Obj("Bus" + std::to_string(n))->GetComponent<game::Gameplay>()->ParkingImage = engine::RefTo(&parking);
        screen.RewardText = engine::RefTo(&TextWidget(w, "RewardText", *screen.LevelCompleteMainPanel));
        screen.RewardTextOnRewardPanel = engine::RefTo(&TextWidget(w, "RewardTextOnRewardPanel", *screen.DoubleRewardPanel));
        screen.DoubleRewardTextOnRewardPanel =
            engine::RefTo(&TextWidget(w, "DoubleRewardTextOnRewardPanel", *screen.DoubleRewardPanel));
        // Driving widgets on the left, their right-hand references elsewhere.
        auto widget = [&](const char* name, engine::UiVec2 at) {
            engine::RectTransform& r = Ui(w, name, play);
            // Anchored to the lower left corner, so the position is an offset from there: Gas lies
            // 300 to the right and 150 up.
            r.SetAnchors({0, 0}, {0, 0});
            r.anchoredPosition = at;
            return engine::RefTo(&r);
        };
        screen.Gas = widget("Gas", {300, 150});
        screen.Brake = widget("Brake", {150, 150});
        screen.RightButton = widget("RightButton", {400, 300});
        screen.LeftButton = widget("LeftButton", {250, 300});
        screen.Steering = widget("Steering", {200, 350});
        // Unlike the other driving widgets, the gear is held as an object and not as a rect
        // transform.
        screen.Gear = engine::RefTo(&widget("Gear", {100, 500})->Object());
        engine::GameObject& refs = Ui(w, "References", root).Object();
        // Creates a layout to copy from. Its anchor is in another corner for the right-hand set,
        // so position and anchor belong together: -300 measured from the left edge would put the
        // gas pedal off the screen. The pivot differs between entries too.
        auto reference = [&](const char* name, engine::UiVec2 anchor, engine::UiVec2 pivot, engine::UiVec2 at) {
            engine::RectTransform& r = Ui(w, name, refs);
            r.SetAnchors(anchor, anchor);
            r.pivot = pivot;
            r.anchoredPosition = at;
            return engine::RefTo(&r);
        };
        screen.GasPositionInRightControl = reference("GasRight", {1, 0}, {1, 0}, {-300, 150});
        screen.BrakePositionInRightControl = reference("BrakeRight", {1, 0}, {1, 0}, {-150, 150});
        // The pair is not mirrored one by one: the right button is at -250 and the left at -400,
        // so the left one stays to the left of the right one, as at 250 and 400 on the other side.
        screen.RightButtonPositionInRightControl = reference("RightButtonRight", {1, 0}, {0.5f, 0.5f}, {-250, 300});
        screen.LeftButtonPositionInRightControl = reference("LeftButtonRight", {1, 0}, {0.5f, 0.5f}, {-400, 300});
        screen.SteeringPositionInRightControl = reference("SteeringRight", {1, 0}, {0.5f, 0.5f}, {-200, 350});
        screen.GearPositionInRightControl = reference("GearRight", {1, 0}, {0.5f, 0.5f}, {-100, 500});
        // The pivot is at the top here, so the pedal hangs down from a height of 400, while the
        // other brake reference has its pivot at the bottom.
        screen.BrakePositionInTiltLeftControl = reference("BrakeTiltLeft", {0, 0}, {0, 1}, {80, 400});
        screen.BrakePositionInTiltRightControl = reference("BrakeTiltRight", {1, 0}, {1, 1}, {-80, 400});
        (void)busObject;
    }

    void BuildPlayScene(engine::World& w) {
        auto& ground = w.CreateObject("Ground");
        // The slab is 1 thick, so its upper face lies at y = 0, the level at which volumes and
        // starts are placed.
        ground.SetPosition({0, -0.5f, 0});
        ground.AddComponent<engine::BoxCollider>().SetSize({600, 1, 600});

        auto& managerObject = w.CreateObject("LevelManager");
        auto& manager = managerObject.AddComponent<game::LevelManager>();
        manager.RouteHelpersInEveryMode = definition.routeHelpersInEveryMode;
        auto& chase = w.CreateObject("ChaseCamera");
        auto& chaseCamera = chase.AddComponent<engine::Camera>();
        manager.ChaseCamera = engine::RefTo(&chaseCamera);
        manager.GreenEnv = engine::RefTo(&w.CreateObject("GreenEnv", nullptr, false));
        manager.SnowEnv = engine::RefTo(&w.CreateObject("SnowEnv", nullptr, false));
        // Starts active, unlike the environments around it, so a test that finds it hidden knows
        // it was switched off after the build.
        manager.SnowParticles = engine::RefTo(&w.CreateObject("SnowParticles", nullptr, true));
        manager.CityEnvironment = engine::RefTo(&w.CreateObject("CityEnvironment", nullptr, false));
        manager.CityTraffic = engine::RefTo(&w.CreateObject("CityTraffic", nullptr, false));
        manager.MiniMapRenderer = engine::RefTo(&w.CreateObject("MiniMapRenderer", nullptr, false));
        auto& mapObject = w.CreateObject("MiniMap", nullptr, false);
        manager.MiniMap = engine::RefTo(&mapObject.AddComponent<minimap::Minimap>());
        auto& arrow = w.CreateObject("Arrow", nullptr, false);
        arrow.AddComponent<game::ArrowFollow>();
        manager.Arrow = engine::RefTo(&arrow);
        auto& terrain = w.CreateObject("Terrain");
        manager.Trn = engine::RefTo(&terrain.AddComponent<engine::TerrainRenderer>());
        // The green and snow layers differ only in colour, so the colour shows which set the
        // terrain received.
        manager.GreenLayers = {{nullptr, 4.0f, engine::Color{0.2f, 0.8f, 0.2f, 1}}};
        manager.SnowLayers = {{nullptr, 4.0f, engine::Color{0.95f, 0.95f, 1.0f, 1}}};
        manager.RoadMat = engine::Material::Create(engine::Color::White());
        manager.RoadSidesMat = engine::Material::Create(engine::Color::White());
        // The images are empty, but each call makes a separate texture, so a test can tell by
        // identity which one a road material was given. The skies below work the same way.
        manager.SimpleRoad = engine::Texture::Create(engine::ImageData{});
        manager.SnowRoad = engine::Texture::Create(engine::ImageData{});
        manager.SimpleRoadSide = engine::Texture::Create(engine::ImageData{});
        manager.SnowRoadSide = engine::Texture::Create(engine::ImageData{});
        manager.GreenSky = engine::SkyMaterial::Create();
        manager.SnowSky = engine::SkyMaterial::Create();
        manager.CitySky = engine::SkyMaterial::Create();
        manager.SceneLook = engine::RefTo(&w.CreateObject("SceneLook").AddComponent<engine::RenderSettings>());
        // All modes are built whichever was chosen. The prefix keeps volume names distinct, with
        // the green ones left plain, and P adds it back when a test looks one up.
        BuildLevel(w, "GreenLevel1", "", manager.GreenLevels);
        BuildLevel(w, "SnowLevel1", "Snow", manager.SnowLevels);
        BuildLevel(w, "CityLevel1", "City", manager.CityLevels);
        for (int n = 1; n <= 4; ++n) {
            engine::GameObject& bus = BuildBus(w, n);
            // The bus gets the camera's object, while the level manager above holds the camera
            // component on it.
            bus.GetComponent<game::Gameplay>()->ChaseCamera = engine::RefTo(&chase);
            // Pushed in numerical order, so bus number minus 1 is the index that Start selects.
            manager.Buses.push_back(engine::RefTo(&bus));
        }
        BuildPlayUi(w, *manager.Buses.front());
    }
};

}  // namespace test
