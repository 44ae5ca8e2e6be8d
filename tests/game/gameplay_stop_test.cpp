// The bus at its stops and in the level's volumes: arrival in place, the door sequence after its
// interstitial, boarding released by the last passenger whatever the order, the cameras, the
// next goal, and the contacts that fail or complete a level once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/level_fixture.h"

namespace {

using test::LevelFixture;
using test::Mode;

// The tests here step a whole level. Contacts come from placing the bus on a named object and
// running frames, or from calling the trigger handlers directly when a test needs one exact
// collider.
class GameplayStopTest : public LevelFixture {
protected:
    // Reads the animator's flag, not the pose of the doors, so it turns true in the frame the
    // opening is ordered.
    bool DoorOpen() const { return Obj("Doors")->GetComponent<engine::Animator>()->GetBool("DoorOpen"); }
    // Returns once the stop has taken the bus, within one second. A failed ASSERT leaves only this
    // helper, so the calling test still goes on to its own checks.
    void Arrive() {
        PlaceBusAt("Stop1");
        ASSERT_TRUE(StepUntil([&] { return gameplay->IsAtStop(); }, 1.0));
    }
};

TEST_F(GameplayStopTest, ArrivingAtSpeedPutsTheBusExactlyAtTheStopStandingStill) {
    Start();
    Frames(2);
    const int32_t before = levels->CurrentCheckPointCount();
    const engine::GameObject& stop = *Obj("Stop1");
    PlaceBusAt("Stop1");
    // Speed and spin are given after the placing, so the bus meets the stop while moving and
    // turning, and arrival has to cancel both.
    BusBody().SetVelocity({0, 0, 20});  // 72 km/h
    BusBody().SetAngularVelocity({0, 1, 0});
    Frames(1);
    ASSERT_TRUE(gameplay->IsAtStop());
    EXPECT_EQ(Bus().Position(), stop.Position());
    const engine::Quat q = Bus().Rotation(), r = stop.Rotation();
    // The dot product of two unit quaternions is 1 or -1 when the rotations are equal, because q
    // and -q turn a body the same way; hence the absolute value.
    EXPECT_NEAR(std::abs(q.w * r.w + q.x * r.x + q.y * r.y + q.z * r.z), 1.0f, 1e-6f);
    EXPECT_TRUE(BusBody().IsKinematic());
    EXPECT_EQ(BusBody().Velocity(), engine::Vec3{});
    EXPECT_TRUE(Shown("OpenGateButton"));
    EXPECT_FALSE(Shown("PlayPanel"));
    EXPECT_FALSE(Obj("Stop1")->ActiveSelf());
    // Arriving at a stop counts as one checkpoint, compared with the count read before the bus was
    // placed.
    EXPECT_EQ(levels->CurrentCheckPointCount(), before + 1);
    EXPECT_EQ(gameplay->PassengersCount, 3);
    EXPECT_EQ(gameplay->PassengersSitCount, 0);
    Frames(30);
    EXPECT_EQ(Bus().Position(), stop.Position());  // frozen
}

TEST_F(GameplayStopTest, DoorButtonHidesAtOnceThenInterstitialThenDoorsThenPassengersTwoSecondsLater) {
    Start();
    Arrive();
    // Counted before the click, so the later +1 covers everything that the press, the two repeated
    // calls and the opening doors start.
    const size_t voices = Voices();
    ASSERT_TRUE(ButtonOf("OpenGateButton").Click());
    EXPECT_FALSE(Shown("OpenGateButton"));
    EXPECT_TRUE(Shown("AdMayAppearPanel"));
    EXPECT_FALSE(DoorOpen());
    ui->OnOpenBusDoorClick();  // a second press starts nothing more
    // Both ways into the sequence are tried while it already runs: the button's handler above and
    // the direct call here.
    gameplay->OpenDoor();
    ASSERT_TRUE(StepUntil([&] { return DoorOpen(); }, 2.0));
    EXPECT_TRUE(Shown("ParkingCamera"));
    EXPECT_FALSE(Shown("ChaseCamera"));
    EXPECT_EQ(Voices(), voices + 1);  // one door sound
    // Game time in the first frame with open doors. The 3.0 limit below only ends the wait; the
    // two-frame tolerance around 2.0 is what fixes the delay.
    const double opened = world->GetTime().scaledSeconds;
    engine::GameObject& first = *Obj("Male1");
    ASSERT_TRUE(StepUntil([&] { return first.GetComponent<game::PassengerMove>()->IsEnabled(); }, 3.0));
    EXPECT_NEAR(world->GetTime().scaledSeconds - opened, 2.0, 2 * test::kLevelFrame);
    EXPECT_TRUE(first.GetComponent<engine::Animator>()->GetBool("Walk"));
    EXPECT_TRUE(first.GetComponent<engine::CapsuleCollider>()->IsEnabled());  // Green keeps them
    EXPECT_EQ(Voices(), voices + 1);
}

TEST_F(GameplayStopTest, DoorBeforeAStopDoesNothing) {
    Start();
    gameplay->OpenDoor();
    // Four seconds is twice the time the other tests allow for the doors to open, so a sequence
    // that started late would still show.
    Seconds(4.0);
    EXPECT_FALSE(DoorOpen());
    EXPECT_FALSE(Shown("AdMayAppearPanel"));
}

TEST_F(GameplayStopTest, ThreePassengersReleaseTheBusOnlyWhenTheThirdSitsInAnyOrder) {
    // Speeds for Male1, Female1 and Male2 in that order. The first two cases are mirror images:
    // Male1 has 3 and Male2 has 1, then the other way round.
    const std::vector<std::vector<float>> speeds = {{3.0f, 2.0f, 1.0f}, {1.0f, 2.0f, 3.0f}, {2.0f, 3.5f, 1.2f}};
    std::vector<std::vector<std::string>> orders;
    for (const auto& s : speeds) {
        Start();
        const std::vector<std::string> names = {"Male1", "Female1", "Male2"};
        for (size_t i = 0; i < names.size(); ++i) Obj(names[i])->GetComponent<game::PassengerMove>()->speed = s[i];
        Arrive();
        ASSERT_TRUE(ButtonOf("OpenGateButton").Click());
        std::vector<std::string> order;
        // The condition runs between steps, so it also serves as a probe: it notes who has sat
        // down and checks that the bus is still held.
        ASSERT_TRUE(StepUntil([&] {
            // A passenger whose PassengerMove is gone counts as seated, and each name is added
            // once. Two who sit down in the same step are noted in the order of names.
            for (const auto& name : names)
                if (std::find(order.begin(), order.end(), name) == order.end() &&
                    !Obj(name)->GetComponent<game::PassengerMove>())
                    order.push_back(name);
            // Checked at every evaluation and not just at the end, so a release after the first or
            // second passenger fails the test even if the final state is right.
            if (gameplay->PassengersSitCount < 3) {
                EXPECT_TRUE(gameplay->IsAtStop());
                EXPECT_TRUE(BusBody().IsKinematic());
                EXPECT_FALSE(Shown("PlayPanel"));
            }
            return order.size() == 3;
        }, 60.0));
        // The wait ends as soon as the third passenger is seen seated, so the release must already
        // have happened by then.
        EXPECT_FALSE(gameplay->IsAtStop());
        EXPECT_TRUE(Shown("PlayPanel"));
        EXPECT_FALSE(DoorOpen());
        EXPECT_FALSE(BusBody().IsKinematic());
        EXPECT_TRUE(Shown("ChaseCamera"));
        EXPECT_FALSE(Shown("ParkingCamera"));
        EXPECT_EQ(gameplay->PickPointCount(), 1);
        EXPECT_TRUE(Shown(P("DropPoint")));  // the only stop served
        orders.push_back(order);
        // World first, then store, as in GameFixture::StartGame, where the world is given a
        // pointer to the store. The next case then starts a run of its own.
        world.reset();
        store.reset();
    }
    EXPECT_NE(orders[0], orders[1]);  // the cases really board in different orders
}

TEST_F(GameplayStopTest, OneSecondAfterDepartingThePassengersRestOnTheirSeatsWithoutBodies) {
    Start();
    ServeStop(0);
    engine::GameObject& passenger = *Obj("Female1");
    const engine::GameObject& seat = *Obj("Bus1")->Find("WayPoints4/Point3");
    EXPECT_EQ(passenger.Parent(), &seat);
    // The body is still there right after departure. This shows that its removal below is a
    // delayed step and not part of sitting down.
    EXPECT_NE(passenger.GetComponent<engine::RigidBody>(), nullptr);
    // One second for the delayed clean-up plus a small margin.
    Seconds(1.05);
    EXPECT_EQ(passenger.GetComponent<engine::RigidBody>(), nullptr);
    EXPECT_EQ(passenger.GetComponent<engine::Animator>(), nullptr);
    EXPECT_EQ(passenger.LocalPosition(), engine::Vec3{});
    // The bus drives off: the passenger goes with it.
    Bus().SetPosition(Bus().Position() + engine::Vec3{0, 0, 30});
    Frames(2);
    // The passenger has no body of its own any more, so only the parent link to the seat can carry
    // it along the 30 m.
    EXPECT_LT(engine::Distance(passenger.Position(), seat.Position()), 1e-4f);
}

TEST_F(GameplayStopTest, TwoStopsThenTheDropPointWhichCompletesOnce) {
    // Set before Start, so that the level begins with two stops, one with two passengers and one
    // with a single passenger.
    definition.stops = {{"Male1", "Female2"}, {"Male3"}};
    Start();
    // Only the next goal shows at any time: Stop1, then Stop2, then DropPoint once both stops are
    // served.
    EXPECT_TRUE(Shown("Stop1"));
    EXPECT_FALSE(Shown("Stop2"));
    EXPECT_FALSE(Shown("DropPoint"));
    ServeStop(0);
    EXPECT_TRUE(Shown("Stop2"));
    EXPECT_FALSE(Shown("DropPoint"));
    ServeStop(1);
    EXPECT_TRUE(Shown("DropPoint"));
    EXPECT_EQ(gameplay->PickPointCount(), 2);
    PlaceBusAt("DropPoint");
    Frames(1);
    EXPECT_TRUE(gameplay->IsGameOver());
    EXPECT_TRUE(gameManager->IsGameEnded);
    ASSERT_TRUE(StepUntil([&] { return Shown("LevelCompleteMainPanel"); }, 3.0));
    // StoredInt opens the file anew and gives -999 for a missing key, so 0 proves that the value
    // was written and saved.
    EXPECT_EQ(StoredInt("Level2IsLocked"), 0);
}

TEST_F(GameplayStopTest, TheCabinViewGivesWayToTheParkingViewAndTheChaseViewReturnsAfterTheStop) {
    Start();
    ASSERT_TRUE(ButtonOf("CameraButton").Click());
    EXPECT_TRUE(Shown("DriverCamera"));
    EXPECT_FALSE(Shown("ChaseCamera"));
    Arrive();
    ASSERT_TRUE(ButtonOf("OpenGateButton").Click());
    ASSERT_TRUE(StepUntil([&] { return DoorOpen(); }, 2.0));
    EXPECT_TRUE(Shown("ParkingCamera"));
    EXPECT_FALSE(Shown("DriverCamera"));
    // The camera button while the parking view shows: only the click.
    const size_t voices = Voices();
    ui->OnChangeCameraClick();
    EXPECT_EQ(Voices(), voices + 1);
    // The selected view and the shown view are separate: the click made a sound, but it neither
    // flipped the selection nor brought the cabin camera back.
    EXPECT_TRUE(gameplay->IsDriverCameraActive());
    EXPECT_FALSE(Shown("DriverCamera"));
    ASSERT_TRUE(StepUntil([&] { return !gameplay->IsAtStop(); }, 60.0));
    // From here the two disagree: the chase camera shows while the cabin view is still selected.
    // The next click therefore flips the selection to chase, which is already on screen.
    EXPECT_TRUE(Shown("ChaseCamera"));
    EXPECT_FALSE(Shown("DriverCamera"));
    EXPECT_FALSE(Shown("ParkingCamera"));
    EXPECT_TRUE(gameplay->IsDriverCameraActive());  // the choice is kept
    ui->OnChangeCameraClick();  // selects the chase view: nothing visible changes
    EXPECT_FALSE(gameplay->IsDriverCameraActive());
    EXPECT_TRUE(Shown("ChaseCamera"));
    EXPECT_FALSE(Shown("DriverCamera"));
}

TEST_F(GameplayStopTest, WaterFailsOnceWhetherTheBusStaysOrComesBack) {
    Start();
    PlaceBusAt("Water");
    Frames(3);
    EXPECT_TRUE(gameplay->IsGameOver());
    ASSERT_TRUE(StepUntil([&] { return Shown("LevelFailPanel"); }, 3.0));
    EXPECT_EQ(TextOf("LevelFailMessage").text, "The bus drove into the water");
    // The panel has gone by now, so if it appeared again further down, a second failure would have
    // been reported.
    EXPECT_FALSE(Shown("AdMayAppearPanel"));
    // Let physics run again: staying, leaving and coming back report nothing more.
    world->SetTimeScale(1.0f);
    Frames(10);
    // The coins serve as a place outside the water, which makes the return a new entry and not a
    // longer stay.
    PlaceBusAt("Coins");
    Frames(3);
    PlaceBusAt("Water");
    Frames(10);
    EXPECT_FALSE(Shown("AdMayAppearPanel"));
    EXPECT_FALSE(Shown("LevelCompleteMainPanel"));
}

TEST_F(GameplayStopTest, APassengerInTheRoadFailsButTheStopsOwnPassengersDoNot) {
    Start();
    // The bus meets a boarding passenger of its stop: no outcome.
    Arrive();
    // The collider is handed to the handler directly, so the result doesn't depend on where the
    // passenger happens to stand.
    gameplay->OnTriggerEnter(*Obj("Male1")->GetComponent<engine::CapsuleCollider>());
    EXPECT_FALSE(gameplay->IsGameOver());
    // The stray passenger gets a fresh run, so nothing from the stop above can affect its outcome.
    world.reset();
    store.reset();
    Start();
    PlaceBusAt("StrayPassenger");
    Frames(2);
    EXPECT_TRUE(gameplay->IsGameOver());
    EXPECT_TRUE(gameManager->IsGameEnded);
    ASSERT_TRUE(StepUntil([&] { return Shown("LevelFailPanel"); }, 3.0));
    EXPECT_EQ(TextOf("LevelFailMessage").text, "The bus hit a passenger");
}

TEST_F(GameplayStopTest, CoinsPlayTheirEffectAndSoundAndLeaveTheBalanceAlone) {
    Start();
    const int32_t coins = Coins();
    const size_t voices = Voices();
    PlaceBusAt("Coins");
    Frames(2);
    EXPECT_FALSE(Shown("Coins"));
    EXPECT_TRUE(Shown("CoinsPickEffect"));
    EXPECT_TRUE(Obj("CoinsPickEffect")->GetComponent<engine::ParticleSystem>()->IsPlaying());
    EXPECT_EQ(Voices(), voices + 1);
    EXPECT_EQ(Coins(), coins);
}

TEST_F(GameplayStopTest, ACheckpointAdvancesTheSequenceOnceAndItsEffectGoesAfterOneAndAHalfSeconds) {
    Start();
    const size_t voices = Voices();
    PlaceBusAt("CP1");
    Frames(2);
    EXPECT_EQ(levels->CurrentCheckPointCount(), 1);
    EXPECT_FALSE(Shown("CP1"));
    EXPECT_TRUE(Shown("StopMarker1"));
    EXPECT_TRUE(Shown("CpPickEffect"));
    EXPECT_EQ(Voices(), voices + 1);
    // With the two frames above this stays just short of 1.5 s after the pick-up; the further 0.1
    // s goes past it. The two checks thus enclose the moment the effect is hidden.
    Seconds(1.45);
    EXPECT_TRUE(Shown("CpPickEffect"));
    Seconds(0.1);
    EXPECT_FALSE(Shown("CpPickEffect"));
}

TEST_F(GameplayStopTest, GatesOpenOnEnteringAndCloseOnLeaving) {
    Start();
    engine::Animator& gate = *Obj("Gate")->GetComponent<engine::Animator>();
    PlaceBusAt("Gate");
    Frames(2);
    EXPECT_TRUE(gate.GetBool("GateOpen"));
    // Moved far off in one go, so the gate's volume reports the exit in the following frames.
    Bus().SetPosition({0, 0.05f, -100});
    Frames(2);
    EXPECT_FALSE(gate.GetBool("GateOpen"));
}

TEST_F(GameplayStopTest, InCityThePassengersWalkWithoutTheirCapsules) {
    Start(Mode::City);
    Arrive();
    ASSERT_TRUE(ButtonOf("OpenGateButton").Click());
    ASSERT_TRUE(StepUntil([&] { return DoorOpen(); }, 2.0));
    // Two seconds from open doors to the first steps, plus a margin. The capsules are read once
    // the passengers are walking.
    Seconds(2.1);
    // Without this check an empty list would let the loop below pass with nothing tested.
    ASSERT_EQ(gameplay->Passengers.size(), 3u);
    for (const auto& p : gameplay->Passengers) EXPECT_FALSE(p->GetComponent<engine::CapsuleCollider>()->IsEnabled());
}

TEST_F(GameplayStopTest, LeavingAStopEmptiesTheParkingIndicator) {
    Start();
    engine::Image& image = *Obj("ParkingImage")->GetComponent<engine::Image>();
    // A mark that is neither empty nor full, so an untouched image can be told from an emptied
    // one.
    image.SetFillAmount(0.7f);
    PlaceBusAt("CP1");
    Frames(2);
    gameplay->OnTriggerExit(*Obj("Stop1")->GetComponent<engine::BoxCollider>());  // never entered: ignored
    EXPECT_FLOAT_EQ(image.FillAmount(), 0.7f);
    Arrive();
    EXPECT_FALSE(image.Object().ActiveSelf());
    // Arrival hid the image. It is switched on again by hand, so the emptying is observed on an
    // active object.
    image.Object().SetActive(true);
    Frames(2);  // the hidden stop's volume reports its exit
    EXPECT_FLOAT_EQ(image.FillAmount(), 0.0f);
}

}  // namespace

namespace {

// The ad service gone before the bus drives into water: the one made inside the contact (with
// the world locked) is waited for until it runs, so the fail panel still comes.
TEST_F(GameplayStopTest, AnAdServiceMadeInsideAContactStillLetsTheFailPanelCome) {
    Start();
    Obj("AdsManager")->Destroy();
    Frames(1);
    // With the old service proved gone, the one found after the contact must be new.
    ASSERT_EQ(world->FindComponent<game::AdsManager>(true), nullptr);
    PlaceBusAt("Water");
    Frames(1);
    EXPECT_TRUE(gameplay->IsGameOver());
    ASSERT_NE(world->FindComponent<game::AdsManager>(true), nullptr);
    ASSERT_TRUE(StepUntil([&] { return Shown("LevelFailPanel"); }, 3.0));
}

}  // namespace

namespace {

TEST_F(GameplayStopTest, PassengersSeatedAtAnEarlierStopNeverFailTheBus) {
    definition.stops = {{"Male1"}, {"Female2"}};
    Start();
    ServeStop(0);
    // Lets the clean-up one second after departure finish, so Male1 is in its final seated state
    // when the second stop is reached.
    Seconds(1.1);
    PlaceBusAt("Stop2");
    ASSERT_TRUE(StepUntil([&] { return gameplay->IsAtStop(); }, 1.0));
    engine::GameObject& seated = *Obj("Male1");
    ASSERT_TRUE(seated.IsChildOf(Bus()));
    // Male1 doesn't belong to Stop2, so the exemption for a stop's own passengers can't explain
    // the result. Being seated in the bus has to be enough.
    gameplay->OnTriggerEnter(*seated.GetComponent<engine::CapsuleCollider>());
    EXPECT_FALSE(gameplay->IsGameOver());
}

}  // namespace
