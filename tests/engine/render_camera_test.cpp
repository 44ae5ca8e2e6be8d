// Cameras and the drawing math: projection to normalised device coordinates, viewports, the
// order cameras draw in, frustum culling of spheres (still or swept along a line) and the sun's
// shadow box.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/frustum.h"
#include "engine/render/null_renderer.h"
#include "engine/render/render_math.h"
#include "engine/render/shadow_fit.h"

namespace {

using engine::Vec3;

class RenderCameraTest : public ::testing::Test {
protected:
    engine::World world;
    // Initialised after world, which it needs, and before a test makes its cameras. Tests reach
    // the draw order through its scene.
    engine::NullRenderer& renderer = world.CreateSystem<engine::NullRenderer>();

    // The angle and clip planes keep expected values easy to work out. The tangent of half of 90
    // degrees is 1, so with a square aspect x in NDC is simply x divided by depth: a point at x -5
    // and depth 10 lands at -0.5.
    engine::Camera& MakeCamera(Vec3 at, Vec3 euler = {}, float depth = 0.0f) {
        auto& o = world.CreateObject("Camera");
        o.SetLocalPosition(at);
        o.SetLocalEulerAngles(euler);
        auto& c = o.AddComponent<engine::Camera>();
        c.fieldOfView = 90.0f;
        c.nearClip = 1.0f;
        c.farClip = 100.0f;
        c.depth = depth;
        return c;
    }
};

TEST_F(RenderCameraTest, ProjectionMapsPointsToTheExpectedNdc) {
    const struct {
        const char* what;
        Vec3 eye, euler, point;
        // Scales the far plane for one projection: 2 moves it from 100 to 200.
        float farMultiplier;
        float x, y;
        // Measured along the view direction, not along world z. For the pitched camera the point
        // (0, -10, 10) lies on the axis itself, so its depth is the full distance, the square root
        // of 200.
        float depth;  // metres along the view axis
    } cases[] = {
        {"straight ahead", {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, 1.0f, 0, 0, 10},
        {"right edge (90° fov, square)", {0, 0, 0}, {0, 0, 0}, {10, 0, 10}, 1.0f, 1, 0, 10},
        {"top edge", {0, 0, 0}, {0, 0, 0}, {0, 10, 10}, 1.0f, 0, 1, 10},
        {"lower left", {0, 0, 0}, {0, 0, 0}, {-5, -5, 10}, 1.0f, -0.5f, -0.5f, 10},
        {"on the near plane", {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, 1.0f, 0, 0, 1},
        {"on the far plane", {0, 0, 0}, {0, 0, 0}, {0, 0, 100}, 1.0f, 0, 0, 100},
        {"turned right (yaw 90) sees +x", {0, 0, 0}, {0, 90, 0}, {10, 0, 0}, 1.0f, 0, 0, 10},
        {"moved back", {0, 0, -10}, {0, 0, 0}, {0, 0, 0}, 1.0f, 0, 0, 10},
        {"pitched down (x 45) sees below", {0, 0, 0}, {45, 0, 0}, {0, -10, 10}, 1.0f, 0, 0, std::sqrt(200.0f)},
        {"twice the draw distance", {0, 0, 0}, {0, 0, 0}, {0, 0, 200}, 2.0f, 0, 0, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Camera& camera = MakeCamera(c.eye, c.euler);
        const Vec3 ndc = camera.WorldToNdc(c.point, 1.0f, c.farMultiplier);
        // OpenGL depth: −1 at the near plane, +1 at the far plane, hyperbolic between.
        const float n = 1.0f, f = 100.0f * c.farMultiplier;
        // With near 1 and far 100, depth 10 gives 101/99 - 200/990, about 0.82, so most of the
        // range is used up close to the eye. Depth 1 gives -1 and depth 100 gives +1.
        const float z = (f + n) / (f - n) - 2.0f * f * n / ((f - n) * c.depth);
        EXPECT_NEAR(ndc.x, c.x, 1e-4f);
        EXPECT_NEAR(ndc.y, c.y, 1e-4f);
        EXPECT_NEAR(ndc.z, z, 1e-4f);
        // Removes this row's camera so that they do not pile up in the shared world.
        camera.Object().Destroy();
    }
}

TEST_F(RenderCameraTest, PointsOutsideTheDrawingDistanceOrBehindFallOutside) {
    engine::Camera& camera = MakeCamera({0, 0, 0});
    // At depth 150 the formula gives about 1.007 with the far plane at 100, and about 0.997 with
    // it at 200.
    EXPECT_GT(camera.WorldToNdc({0, 0, 150}, 1.0f).z, 1.0f);         // past farClip
    EXPECT_LT(camera.WorldToNdc({0, 0, 150}, 1.0f, 2.0f).z, 1.0f);   // inside at double distance
    // The depth formula alone would give about +1.42 for a depth of -5, the same side as a point
    // too far away. Callers can rely on a value below -1 instead.
    EXPECT_LT(camera.WorldToNdc({0, 0, -5}, 1.0f).z, -1.0f);         // behind the eye
    // 16/10 is 1.6, and dividing by the aspect of 16/9 gives 0.9.
    EXPECT_NEAR(camera.WorldToNdc({16, 0, 10}, 16.0f / 9.0f).x, 0.9f, 1e-4f);  // wider aspect
}

TEST_F(RenderCameraTest, ViewportsAreMeasuredFromTheBottomLeftInPixels) {
    engine::Camera& camera = MakeCamera({0, 0, 0});
    const struct {
        // Fractions of the screen in the order x, y, width, height. In the clipped row x starts at
        // 960 and a width of 640 would end at 1600, so it is cut to the 320 pixels left before
        // 1280.
        engine::ViewportRect rect;
        int x, y, w, h;
    } cases[] = {
        {{0, 0, 1, 1}, 0, 0, 1280, 720},
        {{0.5f, 0.5f, 0.5f, 0.5f}, 640, 360, 640, 360},
        {{0.75f, 0, 0.5f, 0.25f}, 960, 0, 320, 180},  // clipped at the right edge
        {{0.2f, 0.2f, 0, 0}, 256, 144, 1, 1},         // never empty
    };
    for (const auto& c : cases) {
        camera.viewport = c.rect;
        // Starts from values that no row expects, so an output left unwritten is caught.
        int x = -1, y = -1, w = -1, h = -1;
        camera.ViewportPixels(1280, 720, x, y, w, h);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

TEST_F(RenderCameraTest, CamerasDrawLowestDepthFirstAndHiddenOnesNotAtAll) {
    engine::Camera& a = MakeCamera({}, {}, 5.0f);
    engine::Camera& b = MakeCamera({}, {}, -1.0f);
    engine::Camera& c = MakeCamera({}, {}, 2.0f);
    engine::Camera& d = MakeCamera({}, {}, 2.0f);
    // Cameras c and d share depth 2 and keep the order they were created in, so the sort must
    // preserve ties.
    EXPECT_EQ(renderer.Scene().CamerasInDrawOrder(), (std::vector<engine::Camera*>{&b, &c, &d, &a}));
    // Covers both ways to hide a camera: deactivating its object and disabling the component
    // alone.
    c.Object().SetActive(false);
    a.SetEnabled(false);
    EXPECT_EQ(renderer.Scene().CamerasInDrawOrder(), (std::vector<engine::Camera*>{&b, &d}));
}

TEST(RenderMathTest, InverseUndoesAndLookAlongPutsTheTargetAhead) {
    // Combines perspective, rotation and uneven scale, so an inverse that handles only rotation
    // and translation would fail.
    const engine::Mat4 m = engine::Mat4::Perspective(60, 1.5f, 0.5f, 300) *
                           engine::Mat4::Trs({3, -2, 7}, engine::Quat::Euler({10, 40, 5}), {2, 1, 0.5f});
    const engine::Mat4 identity = m.Inverse() * m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(identity.At(r, c), r == c ? 1.0f : 0.0f, 1e-4f);
    // The direction must have length 1, otherwise the point 5 units along it would not come out at
    // z = 5.
    const Vec3 eye{1, 2, 3}, forward = engine::Normalized(Vec3{1, -1, 2});
    const Vec3 ahead = engine::LookAlong(eye, forward).TransformPoint(eye + forward * 5.0f);
    EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.z, 5.0f, 1e-5f);
}

TEST(RenderMathTest, FrustumKeepsSpheresThatTouchIt) {
    const engine::Mat4 vp = engine::Mat4::Perspective(90, 1, 1, 100) * engine::Mat4::View({0, 0, 0}, {});
    const auto f = engine::Frustum::FromViewProjection(vp);
    // At depth 50 the view reaches 50 units to each side. A centre at x = 60 is 10 beyond that,
    // but only about 7.1 from the slanted side plane, so radius 1 misses and radius 8 touches. The
    // centre at z = -5 is 6 from the near plane, which radius 6.5 reaches.
    const struct {
        Vec3 centre;
        float radius;
        bool inside;
    } cases[] = {
        {{0, 0, 50}, 1, true},    {{0, 0, -5}, 1, false},   {{0, 0, -5}, 6.5f, true},  {{0, 0, 105}, 1, false},
        {{0, 0, 105}, 6, true},   {{60, 0, 50}, 1, false},  {{60, 0, 50}, 8, true},    {{0, -60, 50}, 1, false},
    };
    for (const auto& c : cases) EXPECT_EQ(f.IntersectsSphere(c.centre, c.radius), c.inside) << c.centre.x << "," << c.centre.z;
}

TEST(RenderMathTest, FrustumKeepsSpheresWhosePathTouchesIt) {
    const engine::Mat4 vp = engine::Mat4::Perspective(90, 1, 1, 100) * engine::Mat4::View({0, 0, 0}, {});
    const auto f = engine::Frustum::FromViewProjection(vp);
    const struct {
        Vec3 centre;
        float radius;
        // The whole movement, so the path ends at centre + travel. A start at z = -20 moved by 18
        // ends at -2: radius 1 reaches -1, short of the near plane at 1, while radius 3.5 reaches
        // 1.5.
        Vec3 travel;
        bool touches;
    } cases[] = {
        {{0, 0, 50}, 1, {0, 0, 0}, true},        // inside, not moving
        {{0, 0, -20}, 1, {0, 0, 0}, false},      // behind, not moving
        {{0, 0, -20}, 1, {0, 0, 30}, true},      // behind, sweeping into view
        {{0, 0, -20}, 1, {0, 0, -30}, false},    // behind, sweeping away
        {{0, 80, 50}, 1, {0, -100, 0}, true},    // above the view, sweeping down through it
        {{200, 80, 50}, 1, {0, -100, 0}, false}, // far to the side, sweeping down beside it
        {{0, 0, 150}, 1, {0, 0, 20}, false},     // beyond the far plane, sweeping farther
        {{0, 0, 150}, 1, {0, 0, -60}, true},     // beyond, sweeping back in
        {{0, 0, -20}, 1, {0, 0, 18}, false},     // stops short of the near plane
        {{0, 0, -20}, 3.5f, {0, 0, 18}, true},   // ... unless big enough to reach it
    };
    for (const auto& c : cases) {
        EXPECT_EQ(f.IntersectsSweptSphere(c.centre, c.radius, c.travel), c.touches)
            << c.centre.x << "," << c.centre.y << "," << c.centre.z << " along " << c.travel.x << "," << c.travel.y << "," << c.travel.z;
        // With no movement the swept test must agree with the still one.
        if (c.travel == Vec3{}) {
            EXPECT_EQ(f.IntersectsSphere(c.centre, c.radius), c.touches);
        }
    }
}

TEST(RenderMathTest, ShadowBoxHoldsTheViewAndMovesInWholeTexels) {
    engine::ShadowFitInput in;
    in.eye = {10, 2, -5};
    in.eyeRotation = engine::Quat::Euler({5, 30, 0});
    in.lightDirection = {0.4f, -0.8f, 0.3f};
    in.distance = 60.0f;
    in.mapSize = 1024;
    const engine::ShadowView view = engine::FitShadowView(in);
    // Points the camera sees within the shadow distance land inside the map's clip box.
    const Vec3 forward = in.eyeRotation.Rotate({0, 0, 1});
    for (float d : {1.0f, 20.0f, 59.0f}) {
        // Compared without dividing by w, which suits the parallel projection of a directional
        // light.
        const engine::Vec4 p = view.viewProjection * engine::Vec4(in.eye + forward * d, 1.0f);
        EXPECT_LE(std::fabs(p.x), 1.0f);
        EXPECT_LE(std::fabs(p.y), 1.0f);
        EXPECT_LE(std::fabs(p.z), 1.0f);
    }
    // Turning the camera keeps the box's size.
    engine::ShadowFitInput turned = in;
    turned.eyeRotation = engine::Quat::Euler({-20, 110, 0});
    // A texel covers 2 * radius / mapSize of the world, so a radius that changed with rotation
    // would resize the texels and make shadow edges shimmer.
    EXPECT_NEAR(engine::FitShadowView(turned).radius, view.radius, 1e-3f);
    // A nudge smaller than a texel moves the box by 0 or 1 whole texels, never a fraction.
    engine::ShadowFitInput nudged = in;
    // Moves the eye by 0.3 of a texel, as the box is 2 * radius wide and 1024 texels across.
    nudged.eye.x += 0.3f * 2.0f * view.radius / 1024.0f;
    const Vec3 shift = engine::FitShadowView(nudged).centre - view.centre;
    const float texel = 2.0f * view.radius / 1024.0f;
    // With the eye at the origin this is a pure rotation, and its first two rows are the map's
    // axes in world space.
    const engine::Mat4 light = engine::LookAlong({}, in.lightDirection);
    // Checks only the two axes across the map. Movement along the light does not shift the texel
    // grid.
    for (int axis = 0; axis < 2; ++axis) {
        const float along = light.At(axis, 0) * shift.x + light.At(axis, 1) * shift.y + light.At(axis, 2) * shift.z;
        // The distance to the nearest whole number of texels. An unsnapped shift of 0.3 would miss
        // by 0.3, far above the tolerance.
        EXPECT_NEAR(along / texel, std::round(along / texel), 1e-2f);
    }
}

}  // namespace
