// The OpenGL backend drawing real pixels in a hidden window on SDL's offscreen driver (Mesa's
// software rasteriser): the 2D pass, materials shared and changed at run time, terrain layers,
// camera order and viewports, shadows and their casters, coarser versions of far meshes,
// quality levels, the sky and particles, the still casters' kept shadow depth. Skipped where no GL context exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/gl/game_window.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_primitives.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/static_shadow_casters.h"
#include "engine/render/terrain_renderer.h"

namespace {

using engine::Color;
using engine::Vec3;

// At 16:9 these halve evenly to 160 by 90, which the quality test expects as the scene size of
// level 0. Several tests also write pixel positions and target sizes as plain numbers, so a new
// window size means revisiting those tables too.
constexpr int kWidth = 320, kHeight = 180;

// Channels run from 0 to 255 and are kept as int, so tests can subtract one from another and
// compare against margins without wrapping. Alpha is dropped.
struct Rgb {
    int r, g, b;
};

// The default is opaque black, so a pixel that no object covered reads near zero. Tests that look
// for gaps or for pure colours rely on that background.
struct CameraClearChoice {
    engine::CameraClear mode = engine::CameraClear::SolidColor;
    Color color{0, 0, 0, 1};
};

// The window is opened once per test suite, while the world and its renderer are new for each
// test, so objects and settings do not carry over. Derived fixtures form suites of their own,
// which open and close the shared static window again.
class RenderGlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The last argument 0 keeps a value already set in the environment, so a developer can
        // pick another video driver. It has to run before the window is opened.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::WindowSettings settings;
        settings.widthPx = kWidth;
        settings.heightPx = kHeight;
        settings.visible = false;
        settings.vsync = false;
        // On failure window_ stays null and windowError_ holds the reason; no test fails here,
        // SetUp turns the null into a skip. After release() the raw pointer owns the window until
        // TearDownTestSuite deletes it.
        window_ = engine::GameWindow::Open(settings, windowError_).release();
    }
    static void TearDownTestSuite() {
        delete window_;
        // Back to null, because the next suite built on this fixture starts from the same static
        // pointer.
        window_ = nullptr;
    }

    void SetUp() override {
        // The skip returns from SetUp at once, so world_ and renderer_ stay null. GoogleTest then
        // leaves out the test body but still calls TearDown, where resetting an empty pointer does
        // nothing.
        if (!window_) GTEST_SKIP() << "no OpenGL window here: " << windowError_;
        world_ = std::make_unique<engine::World>();
        // The pointer is borrowed from the world and is valid until TearDown resets world_.
        renderer_ = &world_->CreateSystem<engine::GlRenderer>(*window_);
        renderer_->SetPresent(false);  // read the back buffer as drawn
    }
    // The world with its renderer goes after each test, before the suite deletes the window that
    // the renderer was built on.
    void TearDown() override { world_.reset(); }

    engine::World& World() { return *world_; }
    engine::GlRenderer& Renderer() { return *renderer_; }

    // Advances the world by one sixtieth of a second and then replaces pixels_ with what the
    // window holds. At() therefore reads the newest frame, and a test that compares two frames
    // must copy pixels_ before the next call.
    void Frame() {
        World().Step(1.0 / 60.0);
        pixels_ = Renderer().ReadWindowPixels();
    }
    // A pixel of the last frame, from the top-left.
    Rgb At(int x, int y) const {
        // Rows follow one another from the top with four bytes a pixel, so (5, 5) in a 320 wide
        // image starts at (5 * 320 + 5) * 4 = 6420. There is no range check: x and y must lie
        // inside the window.
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(pixels_.width) + static_cast<size_t>(x)) * 4;
        return {pixels_.rgba[i], pixels_.rgba[i + 1], pixels_.rgba[i + 2]};
    }
    // Where a world point shows in the window, pixels from the top-left.
    void ScreenOf(const engine::Camera& camera, Vec3 point, int& x, int& y) const {
        // Normalised coordinates run from -1 to 1 with y upwards, so y is flipped: (0.5, 0.5)
        // becomes x = 0.75 * 320 = 240 and y = 0.25 * 180 = 45. The aspect ratio is the whole
        // window's, so the result fits cameras that fill it, and a point out of view gives a
        // position outside the image.
        const Vec3 ndc = camera.WorldToNdc(point, static_cast<float>(kWidth) / kHeight);
        x = static_cast<int>((ndc.x * 0.5f + 0.5f) * kWidth);
        y = static_cast<int>((0.5f - ndc.y * 0.5f) * kHeight);
    }

    // The returned reference lets a test move the camera, change its viewport or hand it to
    // ScreenOf later.
    engine::Camera& MakeCamera(Vec3 at, Vec3 euler, CameraClearChoice clear = {}) {
        auto& o = World().CreateObject("Camera");
        o.SetLocalPosition(at);
        o.SetLocalEulerAngles(euler);
        auto& c = o.AddComponent<engine::Camera>();
        c.clear = clear.mode;
        c.clearColor = clear.color;
        return c;
    }
    // Boxes of one test share cube_ and differ by scale, which is what lets them be drawn as
    // instances of one mesh. The cube has sides of 1, so a box reaches half its size from its
    // centre, and tests aim at the front face with z = -size / 2.
    engine::MeshRenderer& Box(Vec3 at, std::shared_ptr<engine::Material> material, Vec3 size = {1, 1, 1}) {
        auto& o = World().CreateObject("Box");
        o.SetLocalPosition(at);
        o.SetLocalScale(size);
        return o.AddComponent<engine::MeshRenderer>(cube_, std::move(material));
    }
    // Without lighting the material's colour reaches the pixels unchanged, so tests can expect
    // definite channel values with no light in the scene.
    static std::shared_ptr<engine::Material> Unlit(Color c, std::shared_ptr<engine::Texture> t = nullptr) {
        auto m = engine::Material::Create(c, std::move(t));
        m->unlit = true;
        return m;
    }

    static engine::GameWindow* window_;
    static std::string windowError_;
    std::unique_ptr<engine::World> world_;
    engine::GlRenderer* renderer_ = nullptr;
    engine::ImageData pixels_;
    std::shared_ptr<engine::Mesh> cube_ = engine::primitives::Cube();
};

engine::GameWindow* RenderGlTest::window_ = nullptr;
std::string RenderGlTest::windowError_;

// A plain opaque red quad, a half-transparent blue one and a textured one.
class TestOverlay : public engine::Overlay2D {
public:
    // May stay null: the third quad is then drawn in plain white, as in the anti-aliasing test,
    // which looks only at the red quad.
    std::shared_ptr<engine::Texture> texture;
    void BuildOverlay(engine::DrawList2D& list, int, int) override {
        Quad(list, 10, 10, 50, 30, {255, 0, 0, 255}, nullptr);
        Quad(list, 100, 100, 140, 140, {0, 0, 255, 128}, nullptr);
        Quad(list, 200, 20, 240, 40, {255, 255, 255, 255}, texture);
    }
    // Corners go clockwise on screen from the top-left, with texture coordinates from (0, 0) there
    // to (1, 1) at the bottom-right, so the image's first row is at the top. All four corners
    // carry the same colour. It is static so that other overlays can use it.
    static void Quad(engine::DrawList2D& list, float x0, float y0, float x1, float y1, std::array<uint8_t, 4> c,
                     const std::shared_ptr<engine::Texture>& t) {
        const engine::Vertex2D q[4] = {{x0, y0, 0, 0, c[0], c[1], c[2], c[3]}, {x1, y0, 1, 0, c[0], c[1], c[2], c[3]},
                                       {x1, y1, 1, 1, c[0], c[1], c[2], c[3]}, {x0, y1, 0, 1, c[0], c[1], c[2], c[3]}};
        list.AddQuad(q, t);
    }
};

TEST_F(RenderGlTest, OverlayQuadsLandOnWindowPixelsFromTheTopLeftBlended) {
    TestOverlay overlay;
    engine::ImageData halves{2, 1, {0, 255, 0, 255, 255, 255, 0, 255}};  // green | yellow
    overlay.texture = engine::Texture::Create(halves);
    // Nearest sampling keeps the two texels apart: x = 210 is a quarter across the quad and must
    // be pure green, x = 230 is three quarters across and must be pure yellow. Linear filtering
    // would mix them.
    overlay.texture->linearFilter = false;
    Renderer().Overlays().Add(overlay);
    Frame();  // no camera: black behind the 2D pass
    // The blue quad has alpha 128, so over black it leaves 255 * 128 / 255 = 128. If the picture
    // were upside down, the red quad would cover rows 150 to 169 and the sample at (20, 15) would
    // be black.
    const struct {
        int x, y;
        Rgb expected;
    } cases[] = {{20, 15, {255, 0, 0}},   {5, 5, {0, 0, 0}},      {60, 15, {0, 0, 0}},  {120, 120, {0, 0, 128}},
                 {210, 30, {0, 255, 0}},  {230, 30, {255, 255, 0}}, {20, 170, {0, 0, 0}}};
    for (const auto& c : cases) {
        const Rgb p = At(c.x, c.y);
        EXPECT_NEAR(p.r, c.expected.r, 2) << c.x << "," << c.y;
        EXPECT_NEAR(p.g, c.expected.g, 2) << c.x << "," << c.y;
        EXPECT_NEAR(p.b, c.expected.b, 2) << c.x << "," << c.y;
    }
    // Three quads of two triangles each.
    EXPECT_EQ(Renderer().LastFrame().overlayTriangles, 6);
    // The overlay is a local of this test and was added by reference, while the renderer lives on
    // until TearDown, so it is taken out before it goes out of scope.
    Renderer().Overlays().Remove(overlay);
}

// Eleven quads, each with its own picture: more than one draw call's worth of textures.
class ManyPictures : public engine::Overlay2D {
public:
    std::vector<std::shared_ptr<engine::Texture>> pictures;
    ManyPictures() {
        // Red climbs from 0 to 200 as blue falls from 250 to 50, in steps of 20. Any two pictures
        // thus differ by far more than the tolerance of 2, and a mixed-up texture shows in both
        // channels.
        for (int i = 0; i < 11; ++i)
            pictures.push_back(engine::Texture::Create(engine::ImageData::Solid(1, 1, static_cast<uint8_t>(20 * i), 255, static_cast<uint8_t>(250 - 20 * i))));
    }
    // Each column holds a textured quad above a plain one, 20 pixels wide every 25, so the last
    // ends at x = 270, inside the window. Alternating the two kinds tests that plain quads neither
    // break a batch nor pick up a neighbour's picture.
    void BuildOverlay(engine::DrawList2D& list, int, int) override {
        for (int i = 0; i < 11; ++i) {
            const float x = static_cast<float>(i * 25);
            TestOverlay::Quad(list, x, 50, x + 20, 70, {255, 255, 255, 255}, pictures[static_cast<size_t>(i)]);
            TestOverlay::Quad(list, x, 80, x + 20, 100, {255, 0, 0, 255}, nullptr);  // plain between them
        }
    }
};

TEST_F(RenderGlTest, OverlaysWithManyPicturesKeepEachOnesPicture) {
    ManyPictures overlay;
    Renderer().Overlays().Add(overlay);
    Frame();
    for (int i = 0; i < 11; ++i) {
        // Both samples are quad centres: 10 pixels in from the left, on row 60 for the picture and
        // row 90 for the plain quad.
        const Rgb p = At(i * 25 + 10, 60), plain = At(i * 25 + 10, 90);
        EXPECT_NEAR(p.r, 20 * i, 2) << i;
        EXPECT_NEAR(p.b, 250 - 20 * i, 2) << i;
        EXPECT_EQ(plain.r, 255);
        EXPECT_EQ(plain.g, 0);
    }
    EXPECT_EQ(Renderer().LastFrame().drawCalls, 11);  // a picture a batch; plain colour takes none and joins the one before
    Renderer().Overlays().Remove(overlay);
}

TEST_F(RenderGlTest, ObjectsShowWhereTheCameraProjectsThem) {
    // The camera is off centre, pitched and yawed, so a wrong sign, axis or rotation order in the
    // renderer's view would move the boxes off the places that the Camera class computes.
    engine::Camera& camera = MakeCamera({1, 2, -6}, {10, 5, 0});
    const struct {
        Vec3 at;
        Color color;
    } boxes[] = {{{-2, 0, 0}, {1, 0, 0, 1}}, {{2, 0, 0}, {0, 0, 1, 1}}, {{0, 2.5f, 0}, {0, 1, 0, 1}}};
    for (const auto& b : boxes) Box(b.at, Unlit(b.color), {0.8f, 0.8f, 0.8f});
    Frame();
    // The centre of a box projects inside its outline from any direction, so the pixel can be
    // checked without working out which faces are visible.
    for (const auto& b : boxes) {
        int x = 0, y = 0;
        ScreenOf(camera, b.at, x, y);
        const Rgb p = At(x, y);
        EXPECT_NEAR(p.r, b.color.r * 255, 3) << x << "," << y;
        EXPECT_NEAR(p.g, b.color.g * 255, 3) << x << "," << y;
        EXPECT_NEAR(p.b, b.color.b * 255, 3) << x << "," << y;
    }
}

TEST_F(RenderGlTest, TwoRenderersSharingAMaterialBothShowItsNewColour) {
    engine::Camera& camera = MakeCamera({0, 0, -6}, {});
    auto shared = Unlit({1, 0, 0, 1});
    Box({-1.5f, 0, 0}, shared);
    Box({1.5f, 0, 0}, shared);
    int lx = 0, ly = 0, rx = 0, ry = 0;
    // The point lies on the face towards the camera: the box is one unit deep and the camera looks
    // along +z from z = -6.
    ScreenOf(camera, {-1.5f, 0, -0.5f}, lx, ly);
    ScreenOf(camera, {1.5f, 0, -0.5f}, rx, ry);
    Frame();
    for (Rgb p : {At(lx, ly), At(rx, ry)}) {
        EXPECT_GT(p.r, 200);
        EXPECT_LT(p.g, 30);
    }
    EXPECT_LT(At(kWidth / 2, ly).r, 30);  // the gap between them
    // The shared material is edited in place and the renderer is not told. Both boxes must turn
    // green in the next frame, so colours may not be kept from an earlier frame without checking
    // for changes.
    shared->color = {0, 1, 0, 1};
    Frame();
    for (Rgb p : {At(lx, ly), At(rx, ry)}) {
        EXPECT_LT(p.r, 30);
        EXPECT_GT(p.g, 200);
    }
    EXPECT_EQ(Renderer().LastFrame().objectsDrawn, 2);
}

// 40 lit, turned boxes on shadowed ground: one material for all (one instanced draw in each
// pass) gives the same picture as a material each that differs in more than its colour (one
// draw per box); materials that differ only in colour still share one draw, each box in its own.
TEST_F(RenderGlTest, ManyBoxesSharingAMeshAndMaterialDrawAsOneBatchLikeSingleOnes) {
    engine::Camera& camera = MakeCamera({0, 6, -10}, {25, 0, 0});
    auto& sun = World().CreateObject("Sun");
    sun.SetLocalEulerAngles({60, 30, 0});
    sun.AddComponent<engine::DirectionalLight>();
    World().CreateObject("Ground").AddComponent<engine::MeshRenderer>(engine::primitives::Plane(60, 60),
                                                                      engine::Material::Create({0.8f, 0.8f, 0.8f, 1}));
    const Color orange{0.9f, 0.5f, 0.1f, 1};
    auto shared = engine::Material::Create(orange);
    std::vector<engine::MeshRenderer*> boxes;
    // Eight columns by five rows, x from -5.25 to 5.25 and z from 0 to 6. Heights grow from 0.6 to
    // 1.38 and the turns differ, so an instance drawn with another one's transform would change
    // the picture.
    for (int i = 0; i < 40; ++i) {
        engine::MeshRenderer& r = Box({static_cast<float>(i % 8) * 1.5f - 5.25f, 0.5f, static_cast<float>(i / 8) * 1.5f}, shared,
                                      {0.6f, 0.6f + 0.02f * static_cast<float>(i), 0.6f});
        r.Object().SetLocalEulerAngles({0, static_cast<float>(i * 23 % 90), 0});
        boxes.push_back(&r);
    }
    // Level 1 turns on the shadow map and anti-aliasing, which account for three of the draw calls
    // counted below.
    Renderer().SetQuality(1);
    Frame();
    // A copy is needed because the next Frame() overwrites pixels_.
    const engine::ImageData batched = pixels_;
    // Ground and boxes, in the camera's pass and the sun's, and the edge smoothing.
    EXPECT_EQ(Renderer().LastFrame().drawCalls, 5);
    // Samples 0.3 above the box's centre. For the lowest box, 0.6 high, that is the middle of its
    // top face; in the taller ones it lies inside, where the camera looking down still meets the
    // same box.
    auto centre = [&](engine::MeshRenderer* r) {
        int x = 0, y = 0;
        ScreenOf(camera, r->Object().Position() + Vec3{0, 0.3f, 0}, x, y);
        return At(x, y);
    };
    for (engine::MeshRenderer* r : boxes) {
        const Rgb p = centre(r);
        EXPECT_GT(p.r, p.b + 40) << r->Object().Position().x;  // orange, not the grey ground
    }
    // A highlight a millionth stronger per box: a material each that cannot share a draw.
    for (size_t i = 0; i < boxes.size(); ++i) {
        boxes[i]->material = engine::Material::Create(orange);
        // The largest addition is 0.000039, far less than one step of an 8-bit channel, so the
        // materials differ while the picture should not.
        boxes[i]->material->specular += 1e-6f * static_cast<float>(i);
    }
    Frame();
    EXPECT_EQ(Renderer().LastFrame().drawCalls, 44);  // 41 in the camera's pass; the sun's needs no materials: 2; 1
    ASSERT_EQ(pixels_.rgba.size(), batched.rgba.size());
    int differing = 0;
    // Channels are compared as ints and may be one step apart, which leaves room for rounding
    // between the two ways of drawing. The size check above has to come first, since the loop
    // indexes both images.
    for (size_t i = 0; i < batched.rgba.size(); ++i) differing += std::abs(pixels_.rgba[i] - batched.rgba[i]) > 1 ? 1 : 0;
    EXPECT_EQ(differing, 0);
    // A colour each, the rest alike: one draw again, every other box blue.
    const Color blue{0.1f, 0.3f, 0.9f, 1};
    for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->material = engine::Material::Create(i % 2 ? blue : orange);
    Frame();
    EXPECT_EQ(Renderer().LastFrame().drawCalls, 5);
    for (size_t i = 0; i < boxes.size(); ++i) {
        // Neighbouring boxes have opposite colours, so instance colours shifted by one box would
        // show up here.
        const Rgb p = centre(boxes[i]);
        if (i % 2)
            EXPECT_GT(p.b, p.r + 40) << i;
        else
            EXPECT_GT(p.r, p.b + 40) << i;
    }
}

TEST_F(RenderGlTest, SwappingOrRepaintingATextureShowsOnTheNextFrame) {
    engine::Camera& camera = MakeCamera({0, 0, -4}, {});
    auto blue = engine::Texture::Create(engine::ImageData::Solid(4, 4, 0, 0, 255));
    // White leaves the texture's own colour unchanged on screen.
    auto material = Unlit(Color::White(), blue);
    Box({0, 0, 0}, material);
    int x = 0, y = 0;
    ScreenOf(camera, {0, 0, -0.5f}, x, y);
    Frame();
    EXPECT_GT(At(x, y).b, 200);
    // First way to change the picture: the material points at a different texture object.
    material->mainTexture = engine::Texture::Create(engine::ImageData::Solid(4, 4, 255, 255, 0));
    Frame();
    EXPECT_GT(At(x, y).r, 200);
    EXPECT_LT(At(x, y).b, 30);
    // Second way: the same texture object gets new contents, so a renderer that recognises
    // textures by their identity alone would go on showing yellow. Cyan swaps both tested
    // channels, red going off and blue coming on.
    material->mainTexture->SetImage(engine::ImageData::Solid(4, 4, 0, 255, 255));
    Frame();
    EXPECT_LT(At(x, y).r, 30);
    EXPECT_GT(At(x, y).b, 200);
}

TEST_F(RenderGlTest, TerrainLayersBlendAndCanBeReplaced) {
    MakeCamera({0, 10, 0}, {90, 0, 0});  // straight down
    // Full white ambient light shows the layer colours without a sun in the scene.
    World().CreateObject("Look").AddComponent<engine::RenderSettings>().ambientColor = Color::White();
    auto& terrain = World().CreateObject("Ground").AddComponent<engine::TerrainRenderer>();
    terrain.SetHeights(2, 2, 10.0f, {0, 0, 0, 0});  // x from −5 to 5 m
    // One weight vector per height sample, with x running fastest: the first and third entries are
    // the -x side, the second and fourth the +x side. Between the two sides the layers fade into
    // each other.
    terrain.SetWeights({{1, 0, 0, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}});  // layer 0 at −x, layer 1 at +x
    terrain.SetLayer(0, {engine::Texture::Create(engine::ImageData::Solid(2, 2, 255, 0, 0)), 1.0f, Color::White()});
    terrain.SetLayer(1, {engine::Texture::Create(engine::ImageData::Solid(2, 2, 0, 0, 255)), 1.0f, Color::White()});
    Frame();
    // Looking down with +z up the screen: −x is on the left.
    const Rgb left = At(kWidth / 2 - 60, kHeight / 2), right = At(kWidth / 2 + 60, kHeight / 2), mid = At(kWidth / 2, kHeight / 2);
    EXPECT_GT(left.r, left.b + 60);
    EXPECT_GT(right.b, right.r + 60);
    EXPECT_NEAR(mid.r, mid.b, 25);  // half and half
    // Layer 1 turns from blue to green while the weights stay as they are. Green must clearly beat
    // blue, which shows that the old picture is no longer used.
    terrain.SetLayer(1, {engine::Texture::Create(engine::ImageData::Solid(2, 2, 0, 255, 0)), 1.0f, Color::White()});
    Frame();
    EXPECT_GT(At(kWidth / 2 + 60, kHeight / 2).g, At(kWidth / 2 + 60, kHeight / 2).b + 60);
}

TEST_F(RenderGlTest, TerrainsReadTheLayersTheirWeightsShowAfterEachChange) {
    MakeCamera({0, 10, 0}, {90, 0, 0});  // straight down, −x on the left
    World().CreateObject("Look").AddComponent<engine::RenderSettings>().ambientColor = Color::White();
    auto& terrain = World().CreateObject("Ground").AddComponent<engine::TerrainRenderer>();
    terrain.SetHeights(2, 2, 10.0f, {0, 0, 0, 0});
    const std::array<uint8_t, 3> colours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    for (int i = 0; i < 4; ++i) {
        const auto& c = colours[static_cast<size_t>(i)];
        terrain.SetLayer(i, {engine::Texture::Create(engine::ImageData::Solid(2, 2, c[0], c[1], c[2])), 1.0f, Color::White()});
    }
    const struct {
        int left, right;  // the layer at −x and at +x
    } cases[] = {{0, 0}, {0, 3}, {2, 3}, {1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + " " + std::to_string(c.right));
        // Builds a weight vector with 1 for the given layer and 0 for the others; 3 falls through
        // to w.
        auto one = [](int layer) {
            engine::Vec4 w{0, 0, 0, 0};
            (layer == 0 ? w.x : layer == 1 ? w.y : layer == 2 ? w.z : w.w) = 1.0f;
            return w;
        };
        terrain.SetWeights({one(c.left), one(c.right), one(c.left), one(c.right)});
        Frame();
        for (const auto& [x, layer] : {std::pair{kWidth / 2 - 70, c.left}, std::pair{kWidth / 2 + 70, c.right}}) {
            const Rgb p = At(x, kHeight / 2);
            // Every channel is checked, because layers 0 and 3 are both full in red and differ
            // only in green.
            const auto& want = colours[static_cast<size_t>(layer)];
            const int got[3] = {p.r, p.g, p.b};
            for (int k = 0; k < 3; ++k) {  // the weights blend across the ground: its side's layer leads
                if (want[static_cast<size_t>(k)] > 0)
                    EXPECT_GT(got[k], 150) << x << " channel " << k;
                else
                    EXPECT_LT(got[k], 100) << x << " channel " << k;
            }
        }
    }
}

TEST_F(RenderGlTest, TheHighestDepthCameraDrawsLastIntoItsViewport) {
    // The scene has no objects: each camera paints its viewport with its clear colour, and that
    // colour alone tells which one drew last.
    engine::Camera& full = MakeCamera({}, {}, {engine::CameraClear::SolidColor, {1, 0, 0, 1}});
    engine::Camera& corner = MakeCamera({}, {}, {engine::CameraClear::SolidColor, {0, 0, 1, 1}});
    // Position and size are fractions of the window measured from the bottom-left, while At()
    // counts from the top-left. The corner's middle is therefore sampled at (240, 45).
    corner.viewport = {0.5f, 0.5f, 0.5f, 0.5f};  // the top-right quarter
    corner.depth = 1.0f;
    Frame();
    EXPECT_GT(At(kWidth * 3 / 4, kHeight / 4).b, 200);
    EXPECT_GT(At(kWidth / 4, kHeight * 3 / 4).r, 200);
    EXPECT_GT(At(kWidth / 4, kHeight / 4).r, 200);
    corner.depth = -1.0f;  // now the full-window camera covers it
    Frame();
    EXPECT_GT(At(kWidth * 3 / 4, kHeight / 4).r, 200);
    // The covered camera still counts, since it drew before the full-window one painted over it.
    EXPECT_EQ(Renderer().LastFrame().cameras, 2);
    full.Object().SetActive(false);
    Frame();
    EXPECT_GT(At(kWidth * 3 / 4, kHeight / 4).b, 200);
    EXPECT_LT(At(kWidth / 4, kHeight * 3 / 4).r, 30);  // nothing drew there
}

TEST_F(RenderGlTest, QualityLevelsChangeTheTargetAndTheShadowMap) {
    MakeCamera({0, 3, -8}, {15, 0, 0});
    World().CreateObject("Sun").AddComponent<engine::DirectionalLight>();
    Box({0, 0, 0}, engine::Material::Create({0.8f, 0.8f, 0.8f, 1}));
    // Level 0 draws the scene at half size without a shadow map. The table steps up through the
    // levels, then drops to 0 and rises again, so targets must also be resized or given up when
    // quality goes down, not just created once.
    const struct {
        int level, width, height, shadow;
        bool antiAliased;
    } cases[] = {{0, 160, 90, 0, false}, {1, 320, 180, 1024, true}, {2, 320, 180, 2048, true}, {0, 160, 90, 0, false},
                 {1, 320, 180, 1024, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Renderer().SetQuality(c.level);
        Frame();
        EXPECT_EQ(Renderer().LastSceneTargetWidth(), c.width);
        EXPECT_EQ(Renderer().LastSceneTargetHeight(), c.height);
        EXPECT_EQ(Renderer().LastShadowMapSize(), c.shadow);
        // The box is the single caster, and it is counted only when there is a shadow map to draw
        // it into.
        EXPECT_EQ(Renderer().LastFrame().shadowCasters, c.shadow ? 1 : 0);
        EXPECT_EQ(Renderer().LastFrameAntiAliased(), c.antiAliased);
    }
}

// A white box turned on the screen's axis over black: drawn plainly, every pixel is black or white
// and its slanted edges stair-step; with anti-aliasing those edges get greys in between, while
// pixels away from any edge (the box's inside, the background) and a flat field of one colour
// come out exactly as drawn.
TEST_F(RenderGlTest, AntiAliasingSoftensSlantedEdgesAndKeepsFlatAreasExact) {
    engine::Camera& camera = MakeCamera({0, 0, -6}, {});
    auto& box = Box({0, 0, 0}, Unlit({1, 1, 1, 1}), {2.5f, 2.5f, 2.5f});
    box.Object().SetLocalEulerAngles({0, 0, 20});
    // Leaves a margin of 8 at both ends, so a value near black or white does not count as a
    // softened edge.
    const auto between = [](Rgb p) { return p.r > 8 && p.r < 247; };
    // Draws one frame with level 1 settings in which anti-aliasing is the only difference, and
    // returns a copy. Checking that the scene is drawn at full window width rules out scaling as
    // the source of any grey pixels.
    const auto framed = [&](bool antiAliasing) {
        engine::QualitySettings q = engine::QualityForLevel(1);
        q.antiAliasing = antiAliasing;
        Renderer().SetQualitySettings(q);
        Frame();
        EXPECT_EQ(Renderer().LastFrameAntiAliased(), antiAliasing);
        EXPECT_EQ(Renderer().LastSceneTargetWidth(), kWidth);
        return pixels_;
    };
    // Red alone is enough here: the scene is black and white, so the three channels are equal.
    const auto red = [](const engine::ImageData& image, int x, int y) {
        return static_cast<int>(image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4]);
    };
    const engine::ImageData plain = framed(false);
    const engine::ImageData smoothed = framed(true);
    ASSERT_EQ(plain.rgba.size(), smoothed.rgba.size());
    int plainBetween = 0, smoothedBetween = 0, flatChecked = 0, flatChanged = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int p = red(plain, x, y), s = red(smoothed, x, y);
            plainBetween += between({p, p, p});
            smoothedBetween += between({s, s, s});
            // Flat: the plain frame has the same value all around (3 pixels each way).
            bool flat = true;
            // Looks at the 7 by 7 square around the pixel and stops at the first different value.
            for (int dy = -3; dy <= 3 && flat; ++dy)
                for (int dx = -3; dx <= 3 && flat; ++dx) {
                    // Clamping repeats the border pixel for neighbours outside the image, so
                    // pixels at the window's edge can be flat too and are included in the check.
                    const int nx = std::clamp(x + dx, 0, kWidth - 1), ny = std::clamp(y + dy, 0, kHeight - 1);
                    flat = red(plain, nx, ny) == p;
                }
            if (flat) {
                ++flatChecked;
                flatChanged += s != p;
            }
        }
    }
    EXPECT_EQ(plainBetween, 0);  // a hard edge as drawn
    EXPECT_GT(smoothedBetween, 100) << "the slanted edges run a few hundred pixels";
    // Guards the next check against passing for lack of pixels: more than 28800 of the 57600 must
    // have been flat.
    EXPECT_GT(flatChecked, kWidth * kHeight / 2);
    EXPECT_EQ(flatChanged, 0);
    int cx = 0, cy = 0;
    ScreenOf(camera, {0, 0, -1.25f}, cx, cy);
    EXPECT_EQ(red(smoothed, cx, cy), 255);  // inside the box
    EXPECT_EQ(red(smoothed, 2, 2), 0);      // background

    TestOverlay overlay;  // the 2D pass goes over the smoothed 3D pass, its edges as sharp as drawn
    Renderer().Overlays().Add(overlay);
    const engine::ImageData withOverlay = framed(true);
    Renderer().Overlays().Remove(overlay);
    // The red quad runs from 10 to 50 across, so column 10 is its first and column 49 its last.
    // The columns just outside must be black on each of its rows, with no in-between values.
    for (int y = 10; y < 30; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(red(withOverlay, 9, y), 0);
        EXPECT_EQ(red(withOverlay, 10, y), 255);
        EXPECT_EQ(red(withOverlay, 49, y), 255);
        EXPECT_EQ(red(withOverlay, 50, y), 0);
    }

    // A flat field of a colour with every channel different: exactly the same with and without.
    box.Object().SetActive(false);
    camera.clearColor = {0.2f, 0.45f, 0.7f, 1};
    const engine::ImageData plainField = framed(false);
    const engine::ImageData smoothedField = framed(true);
    EXPECT_TRUE(plainField.rgba == smoothedField.rgba) << "the smoothing changed a flat field";
    // Taken from the latest frame, the smoothed one. Green should be near 0.45 * 255 = 114.75,
    // which shows that the field was really drawn and the two images did not match merely by being
    // empty.
    const Rgb field = At(kWidth / 2, kHeight / 2);
    EXPECT_NEAR(field.g, 0.45 * 255, 1.5);
}

TEST_F(RenderGlTest, TheSunCastsShadowsFromQualityOne) {
    engine::Camera& camera = MakeCamera({0, 12, -12}, {45, 0, 0});
    auto& sun = World().CreateObject("Sun");
    sun.SetLocalEulerAngles({90, 0, 0});  // shining straight down
    sun.AddComponent<engine::DirectionalLight>().shadowStrength = 1.0f;
    auto ground = engine::Material::Create({0.8f, 0.8f, 0.8f, 1});
    // Without a highlight the flat ground has the same brightness all over, so two ground points
    // can be compared directly.
    ground->specular = 0.0f;
    World().CreateObject("Ground").AddComponent<engine::MeshRenderer>(engine::primitives::Plane(60, 60), ground);
    Box({0, 3, 0}, engine::Material::Create({0.2f, 0.4f, 0.9f, 1}), {2, 0.5f, 2});
    int sx = 0, sy = 0, ox = 0, oy = 0;
    // With the sun straight above, the box shades the ground for x and z from -1 to 1, so z = 0.9
    // is just inside the shadow.
    ScreenOf(camera, {0, 0, 0.9f}, sx, sy);   // under the box, seen past its far edge
    ScreenOf(camera, {6, 0, 0}, ox, oy);      // open ground
    // Level 0 has no shadows and gives the reference brightness. The comparison at level 1 then
    // shows that the covered point darkens while open ground stays as it was.
    Renderer().SetQuality(0);
    Frame();
    const Rgb unshadowed = At(sx, sy);
    EXPECT_NEAR(unshadowed.r, At(ox, oy).r, 6);
    Renderer().SetQuality(1);
    Frame();
    EXPECT_LT(At(sx, sy).r, unshadowed.r - 40);
    EXPECT_NEAR(At(ox, oy).r, unshadowed.r, 6);
}

TEST_F(RenderGlTest, ParticlesAndTheSkyShowAndCapturesTakeTheShownFrame) {
    MakeCamera({0, 0, -5}, {}, {engine::CameraClear::Sky, {}});
    auto& look = World().CreateObject("Look").AddComponent<engine::RenderSettings>();
    // All three sky colours are the same blue and the sun disc has no size, so the expected colour
    // does not depend on where in the sky a pixel looks.
    look.sky->topColor = {0, 0, 1, 1};
    look.sky->horizonColor = {0, 0, 1, 1};
    look.sky->bottomColor = {0, 0, 1, 1};
    look.sky->sunSize = 0.0f;
    auto& emitter = World().CreateObject("Puff").AddComponent<engine::ParticleSystem>();
    emitter.startSpeed = 0.0f;
    emitter.startSize = emitter.endSize = 3.0f;
    emitter.startColor = emitter.endColor = {1, 1, 0, 1};
    // At 600 a second, one step of a sixtieth of a second comes to 10 particles, so a single frame
    // is enough. With no speed they stay in the middle of the view.
    emitter.emissionRate = 600.0f;
    emitter.Play();
    // The request has to come before the frame it should capture. Taking the capture hands it
    // over, so a second take comes back empty.
    ASSERT_TRUE(Renderer().RequestCapture());
    Frame();
    auto captured = Renderer().TakeCapture();
    ASSERT_TRUE(captured.has_value());
    // Byte for byte the same as the read-back, alpha included.
    EXPECT_EQ(captured->rgba, pixels_.rgba);
    EXPECT_FALSE(Renderer().TakeCapture().has_value());  // once
    EXPECT_GT(Renderer().LastFrame().particles, 0);
    const Rgb centre = At(kWidth / 2, kHeight / 2), edge = At(5, 5);
    EXPECT_GT(centre.r, 100);  // yellow smoke
    EXPECT_GT(edge.b, 200);    // blue sky
    EXPECT_LT(edge.r, 30);
}

TEST_F(RenderGlTest, CastersOutOfSightShadeWhatIsInSightAndOthersAreLeftOut) {
    engine::Camera& camera = MakeCamera({0, 2, 0}, {20, 0, 0});  // looking ahead, a little down
    auto& sun = World().CreateObject("Sun");
    sun.SetLocalEulerAngles({90, 0, 0});  // straight down
    sun.AddComponent<engine::DirectionalLight>().shadowStrength = 1.0f;
    auto groundLook = engine::Material::Create({0.8f, 0.8f, 0.8f, 1});
    groundLook->specular = 0.0f;
    auto& ground = World().CreateObject("Ground").AddComponent<engine::MeshRenderer>(engine::primitives::Plane(80, 80), groundLook);
    // Keeps the ground out of the caster count, so the expected 1 below can only be a box.
    ground.castShadows = false;
    auto grey = engine::Material::Create({0.5f, 0.5f, 0.5f, 1});
    Box({0, 8, 6}, grey, {2, 0.5f, 2});   // above the top of the view: unseen, its shadow seen
    Box({0, 2, -6}, grey, {2, 0.5f, 2});  // behind the camera: neither, though inside the map
    int sx = 0, sy = 0, ox = 0, oy = 0;
    // The light falls vertically, so the unseen box at z = 6 shades the ground around (0, 0, 6).
    // The other point, four metres to the side, is clear of its shadow, which reaches x = 1.
    ScreenOf(camera, {0, 0, 6}, sx, sy);
    ScreenOf(camera, {4, 0, 6}, ox, oy);
    Renderer().SetQuality(0);
    Frame();
    const Rgb unshadowed = At(sx, sy);
    Renderer().SetQuality(1);
    Frame();
    EXPECT_EQ(Renderer().LastFrame().objectsDrawn, 1);  // only the ground is in view
    EXPECT_EQ(Renderer().LastFrame().shadowCasters, 1);
    EXPECT_LT(At(sx, sy).r, unshadowed.r - 40);
    EXPECT_NEAR(At(ox, oy).r, unshadowed.r, 6);
}

TEST_F(RenderGlTest, FarRoundMeshesDrawTheirCoarsestVersion) {
    MakeCamera({0, 0, 0}, {});
    auto sphere = engine::primitives::Sphere(0.5f, 16, 12);
    // The test needs at least one coarser version, because back() on an empty list below would be
    // undefined.
    ASSERT_FALSE(sphere->Lods().empty());
    auto& r = Box({0, 0, 2}, engine::Material::Create({0.8f, 0.3f, 0.3f, 1}));
    // Box() sets up the shared cube, which is replaced here. The sphere is then the scene's only
    // mesh, so the frame's triangle count is the count of the version that was chosen.
    r.mesh = sphere;
    Renderer().SetQuality(1);
    Frame();
    EXPECT_EQ(Renderer().LastFrame().triangles, static_cast<int64_t>(sphere->TriangleCount()));
    r.Object().SetLocalPosition({0, 0, 80});
    Frame();
    EXPECT_EQ(Renderer().LastFrame().triangles, static_cast<int64_t>(sphere->Lods().back().mesh->TriangleCount()));
    EXPECT_EQ(Renderer().LastFrame().objectsDrawn, 1);
}

TEST_F(RenderGlTest, ASkyPictureShowsBehindEverything) {
    MakeCamera({0, 0, -5}, {}, {engine::CameraClear::Sky, {}});
    auto& look = World().CreateObject("Look").AddComponent<engine::RenderSettings>();
    look.sky->texture = engine::Texture::Create(engine::ImageData::Solid(4, 4, 0, 255, 0));
    look.sky->sunSize = 0.0f;
    Frame();
    // Two opposite corners and the centre: with a picture of one colour, any gap in the sky's
    // coverage at these places shows as another colour.
    for (const auto& [x, y] : {std::pair{5, 5}, std::pair{kWidth / 2, kHeight / 2}, std::pair{kWidth - 5, kHeight - 5}}) {
        const Rgb p = At(x, y);
        EXPECT_GT(p.g, 200) << x << "," << y;
        EXPECT_LT(p.r, 30) << x << "," << y;
        EXPECT_LT(p.b, 30) << x << "," << y;
    }
}

TEST_F(RenderGlTest, EachParticleEmitterDrawsItsOwnParticlesInItsOwnPlace) {
    engine::Camera& camera = MakeCamera({0, 0, -8}, {});
    // In one step the rates come to about 11 and 5 particles. With different counts, colours and
    // places, an emitter drawn from the other's share of the particle data would show the wrong
    // colour or appear in the wrong spot.
    const struct {
        Vec3 at;
        Color color;
        float rate;
    } emitters[] = {{{2.5f, 0, 1}, {0, 0, 1, 1}, 700}, {{-2.5f, 0, -1}, {1, 0, 0, 1}, 300}};  // far to near, busiest first
    auto square = engine::Texture::Create(engine::ImageData::Solid(2, 2, 255, 255, 255));
    for (const auto& e : emitters) {
        auto& o = World().CreateObject("Puff");
        o.SetLocalPosition(e.at);
        auto& p = o.AddComponent<engine::ParticleSystem>();
        p.startSpeed = 0.0f;
        p.startSize = p.endSize = 1.5f;
        p.startColor = p.endColor = e.color;
        p.emissionRate = e.rate;
        p.texture = square;
        p.Play();
    }
    Frame();
    EXPECT_GT(Renderer().LastFrame().particles, 0);
    for (const auto& e : emitters) {
        int x = 0, y = 0;
        ScreenOf(camera, e.at, x, y);
        const Rgb p = At(x, y);
        // Picks the channel of the emitter's own colour and compares it with the other emitter's
        // channel.
        const int wanted = e.color.r > 0 ? p.r : p.b, other = e.color.r > 0 ? p.b : p.r;
        EXPECT_GT(wanted, other + 60) << x << "," << y;
    }
}

TEST_F(RenderGlTest, TwoTerrainsEachShowTheirLayersWhereTheyLie) {
    engine::Camera& camera = MakeCamera({0, 10, 0}, {90, 0, 0});
    World().CreateObject("Look").AddComponent<engine::RenderSettings>().ambientColor = Color::White();
    World().CreateObject("Sun").AddComponent<engine::DirectionalLight>();  // a shadow pass as well
    // Each terrain is 8 m wide and centred 5 m from the middle, so they cover -9 to -1 and 1 to 9
    // and leave a 2 m gap. Each sets its own layer 0, so layer textures shared by mistake would
    // give both the same colour.
    const struct {
        float x;
        std::array<uint8_t, 3> rgb;
    } terrains[] = {{-5, {255, 0, 0}}, {5, {0, 0, 255}}};
    for (const auto& t : terrains) {
        auto& o = World().CreateObject("Ground");
        o.SetLocalPosition({t.x, 0, 0});
        auto& terrain = o.AddComponent<engine::TerrainRenderer>();
        terrain.SetHeights(2, 2, 8.0f, {0, 0, 0, 0});
        terrain.SetLayer(0, {engine::Texture::Create(engine::ImageData::Solid(2, 2, t.rgb[0], t.rgb[1], t.rgb[2])), 1.0f, Color::White()});
    }
    Renderer().SetQuality(1);
    Frame();
    for (const auto& t : terrains) {
        int x = 0, y = 0;
        ScreenOf(camera, {t.x, 0, 0}, x, y);
        const Rgb p = At(x, y);
        const int wanted = t.rgb[0] > 0 ? p.r : p.b, other = t.rgb[0] > 0 ? p.b : p.r;
        EXPECT_GT(wanted, other + 60) << x << "," << y;
    }
    int x = 0, y = 0;
    ScreenOf(camera, {0, 0, 0}, x, y);  // the gap between them
    EXPECT_LT(std::max(At(x, y).r, At(x, y).b), 60);
}

TEST_F(RenderGlTest, TransparentBoxesDrawInPlaceAfterManyTerrains) {
    engine::Camera& camera = MakeCamera({0, 4, -8}, {20, 0, 0});
    World().CreateObject("Look").AddComponent<engine::RenderSettings>().ambientColor = Color::White();
    auto grass = engine::Texture::Create(engine::ImageData::Solid(2, 2, 0, 200, 0));
    for (int i = 0; i < 12; ++i) {  // more terrains than instance records are kept around
        auto& o = World().CreateObject("Patch");
        // Four columns by three rows, 3 m apart with patches 2.5 m wide, so they never overlap.
        o.SetLocalPosition({static_cast<float>(i % 4) * 3.0f - 4.5f, 0, static_cast<float>(i / 4) * 3.0f});
        auto& terrain = o.AddComponent<engine::TerrainRenderer>();
        terrain.SetHeights(2, 2, 2.5f, {0, 0, 0, 0});
        terrain.SetLayer(0, {grass, 1.0f, Color::White()});
    }
    // Nine tenths red gives about 230, and one tenth of a green of 200 behind it adds about 20.
    // The limits of 180 and 80 below hold if the box is blended in its right place.
    auto glass = Unlit({1, 0, 0, 0.9f});
    glass->transparent = true;
    Box({0, 2, 0}, glass, {1.5f, 1.5f, 1.5f});
    Frame();
    int x = 0, y = 0;
    ScreenOf(camera, {0, 2, -0.75f}, x, y);
    const Rgb p = At(x, y);
    EXPECT_GT(p.r, 180) << x << "," << y;
    EXPECT_LT(p.g, 80) << x << "," << y;
    int gx = 0, gy = 0;
    // The patch in the first column of the last row.
    ScreenOf(camera, {-4.5f, 0, 6}, gx, gy);  // a patch away from the box
    EXPECT_GT(At(gx, gy).g, At(gx, gy).r + 60);
}

// The sun's shadow map starts each frame from the still casters' kept depth and adds the moving
// ones: a camera over lit ground, a still box above it and a box that moves every frame.
class ShadowCacheGlTest : public RenderGlTest {
protected:
    // Heights and sizes are alike; the boxes stand far enough apart that their shadows on the
    // ground do not touch.
    static constexpr Vec3 kStill{0, 3, 0}, kMoving{4, 3, -3};
    void SetUp() override {
        RenderGlTest::SetUp();
        // The skip in the base SetUp only returns from that function, so it has to be checked
        // again here. Without a window world_ is null, and creating the camera would dereference
        // it.
        if (IsSkipped()) return;
        camera_ = &MakeCamera({0, 12, -12}, {45, 0, 0});
        sun_ = &World().CreateObject("Sun");
        sun_->SetLocalEulerAngles({90, 0, 0});  // straight down
        sun_->AddComponent<engine::DirectionalLight>().shadowStrength = 1.0f;
        auto ground = engine::Material::Create({0.8f, 0.8f, 0.8f, 1});
        ground->specular = 0.0f;
        World().CreateObject("Ground").AddComponent<engine::MeshRenderer>(engine::primitives::Plane(60, 60), ground);
        auto grey = engine::Material::Create({0.5f, 0.5f, 0.5f, 1});
        still_ = &Box(kStill, grey, {2, 0.5f, 2});
        moving_ = &Box(kMoving, grey, {2, 0.5f, 2});
        Renderer().SetQuality(1);
    }
    // One frame with the moving box a little elsewhere than in the last one.
    void Step() {
        // The offset alternates between 0.01 and 0, so the box moves in every frame yet stands in
        // exactly the same place in every second one. The test that compares whole images depends
        // on that.
        moving_->Object().SetLocalPosition(kMoving + Vec3{(++steps_ % 2) * 0.01f, 0, 0});
        Frame();
    }
    // Until the ground and the still box are kept; the moving box is not.
    void Settle() {
        // Runs kStillFrames + 2 frames, since both ends of the loop count. Tests call it first, so
        // that the kept depth exists before they change anything.
        for (uint32_t i = 0; i <= engine::StaticShadowCasters::kStillFrames + 1; ++i) Step();
        ASSERT_EQ(Renderer().LastFrame().staticShadowCasters, 2);
    }
    // How much darker a ground point is than open ground, in red.
    int Darkening(Vec3 groundPoint) const {
        // Positive means darker than the reference point, and near zero means unshaded. The
        // reference (-3, 0, 3) is clear of the still box, the moving box and the place at x = -4
        // that later tests use, so all of them can share it.
        int x = 0, y = 0, ox = 0, oy = 0;
        ScreenOf(*camera_, groundPoint, x, y);
        ScreenOf(*camera_, {-3, 0, 3}, ox, oy);
        return At(ox, oy).r - At(x, y).r;
    }
    // Each point lies 0.9 behind its box's centre, just inside a shadow that reaches 1 metre each
    // way.
    static constexpr Vec3 kUnderStill{0, 0, 0.9f}, kUnderMoving{4, 0, -2.1f};

    engine::Camera* camera_ = nullptr;
    engine::GameObject* sun_ = nullptr;
    engine::MeshRenderer* still_ = nullptr;
    engine::MeshRenderer* moving_ = nullptr;
    int steps_ = 0;
};

TEST_F(ShadowCacheGlTest, KeptShadowsLookTheSameAsDrawingEveryCasterEachFrame) {
    Settle();
    Step();
    EXPECT_EQ(Renderer().LastFrame().staticShadowRedraws, 0);
    // The two kept casters, ground and still box, plus the moving box.
    EXPECT_EQ(Renderer().LastFrame().shadowCasters, 3);
    EXPECT_GT(Darkening(kUnderStill), 40);
    EXPECT_GT(Darkening(kUnderMoving), 40);
    const engine::ImageData kept = pixels_;
    // An extra step, so that the uncached frame after it is two steps after the copy and has the
    // moving box at the same offset.
    Step();
    Renderer().SetShadowCache(false);
    Step();  // the moving box where it was in `kept`
    EXPECT_EQ(Renderer().LastFrame().staticShadowCasters, 0);
    int worst = 0;
    // Finds the largest difference in any channel. One step is allowed for rounding; a shadow edge
    // shifted by the cache would exceed it.
    for (size_t i = 0; i < kept.rgba.size(); ++i) worst = std::max(worst, std::abs(kept.rgba[i] - pixels_.rgba[i]));
    EXPECT_LE(worst, 1);
    EXPECT_GT(Darkening(kUnderStill), 40);
}

// A still caster that changes redraws the kept depth in the very next frame.
struct KeptCasterChange {
    const char* name;
    void (*change)(engine::MeshRenderer&);
    bool castsElsewhere;
};
constexpr Vec3 kElsewhere{-4, 3, 0}, kUnderElsewhere{-4, 0, 0.9f};
// Each change must take the shadow away from the point under the still box. The replacement plane
// of 0.1, scaled by the box's 2, is 0.2 m wide, so its shadow falls far short of z = 0.9.
const KeptCasterChange kKeptCasterChanges[] = {
    {"Moved", [](engine::MeshRenderer& r) { r.Object().SetLocalPosition(kElsewhere); }, true},
    {"Hidden", [](engine::MeshRenderer& r) { r.Object().SetActive(false); }, false},
    {"StopsCasting", [](engine::MeshRenderer& r) { r.castShadows = false; }, false},
    {"Destroyed", [](engine::MeshRenderer& r) { r.Object().Destroy(); }, false},
    {"AnotherMesh", [](engine::MeshRenderer& r) { r.mesh = engine::primitives::Plane(0.1f, 0.1f); }, false},
};

class KeptCasterChangeGlTest : public ShadowCacheGlTest, public ::testing::WithParamInterface<KeptCasterChange> {};

TEST_P(KeptCasterChangeGlTest, ShowsInTheNextFrame) {
    const KeptCasterChange& c = GetParam();
    Settle();
    // Confirms the starting state, so that the checks after the change cannot pass on a shadow
    // that was missing or present all along.
    ASSERT_GT(Darkening(kUnderStill), 40);
    ASSERT_LT(Darkening(kUnderElsewhere), 8);
    // One of the changes destroys the object, so still_ must not be used after this line.
    c.change(*still_);
    Step();
    EXPECT_EQ(Renderer().LastFrame().staticShadowRedraws, 1);
    EXPECT_LT(Darkening(kUnderStill), 8);
    if (c.castsElsewhere) {
        EXPECT_GT(Darkening(kUnderElsewhere), 40);
    }
    // Redrawing the kept depth must not lose the casters that are added on top of it each frame.
    EXPECT_GT(Darkening(kUnderMoving), 40);
}

// The generator gives readable test names. GoogleTest requires them to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Changes, KeptCasterChangeGlTest, ::testing::ValuesIn(kKeptCasterChanges),
                         [](const ::testing::TestParamInfo<KeptCasterChange>& change) { return std::string(change.param.name); });

TEST_F(ShadowCacheGlTest, TheKeptDepthIsRedrawnOnlyWhenItNoLongerServes) {
    Settle();
    // The moving box and a camera drifting a little: nothing kept changes.
    for (int i = 0; i < 20; ++i) {
        // The drift adds up to 0.95 m over the 20 frames, and the moving box shifts in each of
        // them as well.
        camera_->Object().SetLocalPosition({0.05f * static_cast<float>(i), 12, -12});
        Step();
        EXPECT_EQ(Renderer().LastFrame().staticShadowRedraws, 0) << "frame " << i;
    }
    // These changes capture the fixture, so they need std::function, unlike the table of caster
    // changes. They are applied in order and not undone: the sun turns while the camera is still
    // far away.
    const struct {
        const char* name;
        std::function<void()> change;
    } causes[] = {
        {"the camera went far", [this] { camera_->Object().SetLocalPosition({40, 12, -12}); }},
        {"the sun turned", [this] { sun_->SetLocalEulerAngles({80, 10, 0}); }},
        {"another quality", [this] { Renderer().SetQuality(2); }},
    };
    for (const auto& c : causes) {
        SCOPED_TRACE(c.name);
        c.change();
        Step();
        EXPECT_EQ(Renderer().LastFrame().staticShadowRedraws, 1);
        // A second step after each cause shows that one redraw was enough and the depth is kept
        // again.
        Step();
        EXPECT_EQ(Renderer().LastFrame().staticShadowRedraws, 0);
    }
    // A new caster is drawn as a moving one until it has rested, then joins the kept depth once.
    Box({-4, 3, 0}, engine::Material::Create({0.5f, 0.5f, 0.5f, 1}), {2, 0.5f, 2});
    // Sums over the whole wait instead of naming a frame: the new box may join at any point within
    // it, but it must cost a single redraw.
    int redraws = 0;
    for (uint32_t i = 0; i < engine::StaticShadowCasters::kStillFrames + engine::StaticShadowCasters::kPromoteAfterFrames; ++i) {
        Step();
        redraws += Renderer().LastFrame().staticShadowRedraws;
    }
    EXPECT_EQ(redraws, 1);
    // Ground, still box and the new box; the moving one stays out.
    EXPECT_EQ(Renderer().LastFrame().staticShadowCasters, 3);
}

}  // namespace
