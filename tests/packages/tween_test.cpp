/*
 * Runs tweens on objects in a real world and checks the values they leave behind after a number of
 * fixed frames. A tween is started by a free function and then advances only as the world steps,
 * so each test starts it, steps frames and reads the target. The tests cover finishing, looping,
 * time scale, killing, destroyed targets and scene loads.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "packages/tween/tween_manager.h"
#include "packages/tween/tween_ops.h"

namespace {

using engine::Vec3;
constexpr double kFrame = 1.0 / 60.0;

class TweenTest : public ::testing::Test {
protected:
    engine::World world;
    // Has to stay below world, because members are initialised in order of declaration and this
    // one is created from it.
    engine::GameObject& widget = world.CreateObject("Widget");

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
    void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
        EXPECT_NEAR(a.x, b.x, tolerance);
        EXPECT_NEAR(a.y, b.y, tolerance);
        EXPECT_NEAR(a.z, b.z, tolerance);
    }
};

TEST_F(TweenTest, ScaleReachesItsTargetAfterItsDuration) {
    widget.SetLocalScale({0, 0, 0});
    tween::DOScale(widget, Vec3{1, 2, 3}, 0.5f);
    Frames(15);
    EXPECT_GT(widget.LocalScale().x, 0.1f);
    EXPECT_LT(widget.LocalScale().x, 1.0f);
    // The duration of 0.5 s is 30 frames; 15 + 16 gives 31, one to spare for rounding in the
    // summed time.
    Frames(16);
    ExpectNear(widget.LocalScale(), {1, 2, 3});
    tween::DOScale(widget, 1.01f, 0.1f);
    Frames(7);
    ExpectNear(widget.LocalScale(), {1.01f, 1.01f, 1.01f});
}

TEST_F(TweenTest, ShakesAndPunchesMoveAndComeBackToWhereTheyStarted) {
    struct Case {
        const char* name;
        bool scale;
        std::function<tween::Tween&(engine::GameObject&)> start;
    };
    // The lambdas spell out their return type because a deduced one would drop the reference and
    // return a copy.
    const Case cases[] = {
        {"shake scale", true, [](auto& w) -> tween::Tween& { return tween::DOShakeScale(w, 2, 0.1f, 10, 90, true); }},
        {"shake position", false,
         [](auto& w) -> tween::Tween& { return tween::DOShakePosition(w, 2, 0.1f, 10, 90, false, true); }},
        {"punch position", false, [](auto& w) -> tween::Tween& { return tween::DOPunchPosition(w, {10, 0, 0}, 0.8f, 10, 1); }},
        {"punch scale", true, [](auto& w) -> tween::Tween& { return tween::DOPunchScale(w, {20, 20, 20}, 0.2f, 1, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World w;
        auto& target = w.CreateObject("t");
        // A start away from zero tells a return to the base from a reset to the origin.
        target.SetLocalPosition({5, 5, 0});
        auto value = [&] { return c.scale ? target.LocalScale() : target.LocalPosition(); };
        const Vec3 base = value();
        c.start(target);
        float furthest = 0.0f;
        // 150 frames are 2.5 s, enough for the longest case of 2 s to end.
        for (int i = 0; i < 150; ++i) {
            w.Step(kFrame);
            furthest = std::max(furthest, engine::Distance(value(), base));
        }
        // Without this a tween that never moved its target would pass the check below.
        EXPECT_GT(furthest, 0.01f);
        ExpectNear(value(), base);
    }
}

TEST_F(TweenTest, EndlessLoopsRestartFromTheBeginning) {
    auto& t = tween::DOLocalMove(widget, {10, 0, 0}, 0.5f).SetLoops(-1).SetEase(tween::Ease::Linear);
    Frames(45);  // 1.5 loops
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(t.LoopsDone(), 1);
    // Linear easing puts x at half of 10 midway through a loop; a frame moves it by 0.33, more
    // than the tolerance.
    EXPECT_NEAR(widget.LocalPosition().x, 5.0f, 0.2f);
}

TEST_F(TweenTest, OnlyUnscaledTweensMoveAtTimeScaleZero) {
    auto& other = world.CreateObject("Other");
    tween::DOLocalMove(widget, {10, 0, 0}, 1.0f).SetUpdate(true);
    tween::DOLocalMove(other, {10, 0, 0}, 1.0f);
    world.SetTimeScale(0.0f);
    Frames(30);
    EXPECT_GT(widget.LocalPosition().x, 1.0f);
    EXPECT_EQ(other.LocalPosition().x, 0.0f);
}

TEST_F(TweenTest, KillStopsWhereItIsWithoutCompletingAndSparesOtherTargets) {
    auto& image = world.CreateObject("Image");
    float alpha = 1.0f;
    tween::DOLocalMove(widget, {10, 0, 0}, 1.0f);
    tween::DOFloat(world, &image, [] { return true; }, [&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 1.0f);
    Frames(30);
    const float stoppedAt = widget.LocalPosition().x;
    EXPECT_EQ(tween::DOKill(widget), 1);
    // With the 30 frames before, this makes 1.5 s, so the 1 s fade has ended while the killed move
    // must not have changed at all.
    Frames(60);
    EXPECT_EQ(widget.LocalPosition().x, stoppedAt);
    EXPECT_LT(stoppedAt, 10.0f);
    EXPECT_FLOAT_EQ(alpha, 0.0f);  // the fade of another target ran on
}

TEST_F(TweenTest, TweenOfADestroyedTargetEndsQuietly) {
    tween::DOScale(widget, 3.0f, 1.0f);
    widget.Destroy();
    // Five frames are far short of the 1 s duration, so the count can only reach zero because the
    // target is gone.
    Frames(5);
    EXPECT_EQ(tween::TweenManager::Of(world).ActiveCount(), 0u);
}

TEST_F(TweenTest, ManagerSurvivesSceneLoads) {
    world.RegisterScene("Next", [](engine::World&) {});
    tween::TweenManager* manager = &tween::TweenManager::Of(world);
    world.LoadScene("Next");
    Frames(1);
    // The old pointer is compared by address and not dereferenced.
    EXPECT_EQ(&tween::TweenManager::Of(world), manager);
}

}  // namespace
