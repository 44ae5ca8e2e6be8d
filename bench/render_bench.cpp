// A 1280×720 frame of the OpenGL renderer on Mesa's software rasteriser (SDL's offscreen
// driver, no vsync): 2,000 drawn objects (4 meshes × 8 materials) on a ground plane under a
// shadow-casting sun and a sky, plus 200 canvas widgets (images, labels, buttons). One
// benchmark per quality level; each iteration is one frame, timed from the start of drawing
// until the GPU has finished and the picture is presented. Counters: the median and 95th
// percentile frame (ms), objects drawn, draw calls, triangles (the camera's and the shadow
// map's), and the median CPU time a frame takes on the main thread and on all threads together
// (the rasteriser's included): steadier than the frame time on a busy machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/frame_timings.h"
#include "engine/render/gl/game_window.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_primitives.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/procedural_textures.h"
#include "engine/render/render_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"

namespace {

constexpr int kObjects = 2000;
constexpr int kWidgets = 200;

double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// 200 canvas widgets in a 20 × 10 grid: plates with a label on every second one, a button on
// every fifth, a textured image on every fourth, as a busy menu screen has.
void BuildWidgets(engine::World& world) {
    engine::Canvas& canvas = engine::CreateCanvas(world, "Canvas");
    auto dot = engine::Texture::Create(engine::textures::SoftDotImage(32));
    for (int i = 0; i < kWidgets; ++i) {
        engine::RectTransform& rect = engine::CreateUiObject(world, "Widget", canvas.Object());
        rect.SetAnchors({0, 1}, {0, 1});
        rect.pivot = {0, 1};
        rect.anchoredPosition = {static_cast<float>(i % 20) * 96.0f, -static_cast<float>(i / 20) * 108.0f};
        rect.sizeDelta = {80, 70};
        auto& image = rect.Object().AddComponent<engine::Image>();
        image.color = {0.25f + 0.003f * static_cast<float>(i), 0.3f, 0.8f, 0.62f};
        if (i % 4 == 0) image.texture = dot;
        if (i % 5 == 0) rect.Object().AddComponent<engine::Button>().SetTargetGraphic(&image);
        if (i % 2 == 0) {
            engine::RectTransform& labelRect = engine::CreateUiObject(world, "Label", rect.Object());
            labelRect.StretchToParent();
            auto& label = labelRect.Object().AddComponent<engine::Text>();
            label.text = std::to_string(i * 25);
            label.fontSize = 30;
            label.alignment = engine::TextAnchor::MiddleCenter;
        }
    }
}

void BuildScene(engine::World& world) {
    auto& look = world.CreateObject("Look").AddComponent<engine::RenderSettings>();
    look.fogMode = engine::FogMode::ExponentialSquared;
    look.fogDensity = 0.004f;
    auto& sun = world.CreateObject("Sun");
    sun.SetLocalEulerAngles({50, 30, 0});
    sun.AddComponent<engine::DirectionalLight>();
    auto ground = engine::Material::Create(engine::Color::White(), engine::textures::Grass());
    ground->tiling = {40, 40};
    world.CreateObject("Ground").AddComponent<engine::MeshRenderer>(engine::primitives::Plane(400, 400, 8), ground);

    const std::shared_ptr<engine::Mesh> meshes[4] = {engine::primitives::Cube(), engine::primitives::Sphere(0.5f, 16, 12),
                                                      engine::primitives::Cylinder(0.5f, 1.0f, 16), engine::primitives::Cube({1, 2, 1})};
    std::vector<std::shared_ptr<engine::Material>> materials;
    for (int i = 0; i < 8; ++i)
        materials.push_back(engine::Material::Create({0.3f + 0.08f * i, 0.9f - 0.09f * i, 0.4f + 0.05f * (i % 3), 1}));
    // A field of objects in front of the camera, 50 across and 40 deep (8 to 106 m), widening
    // with the view so that every one is inside it.
    for (int i = 0; i < kObjects; ++i) {
        const int column = i % 50, row = i / 50;
        const float z = 8.0f + static_cast<float>(row) * 2.5f;
        auto& o = world.CreateObject("Thing");
        o.SetLocalPosition({(static_cast<float>(column) - 24.5f) / 24.5f * 0.8f * (z + 12.0f), 0.6f, z});
        o.SetLocalEulerAngles({0, static_cast<float>(i * 37 % 360), 0});
        o.AddComponent<engine::MeshRenderer>(meshes[i % 4], materials[static_cast<size_t>(i / 4 % 8)]);
    }
    auto& eye = world.CreateObject("Camera");
    eye.SetLocalPosition({0, 9, -12});
    eye.SetLocalEulerAngles({22, 0, 0});
    auto& camera = eye.AddComponent<engine::Camera>();
    camera.farClip = 400.0f;
}

void BM_RenderFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::WindowSettings settings;
    settings.visible = false;
    settings.vsync = false;
    std::string error;
    std::unique_ptr<engine::GameWindow> window = engine::GameWindow::Open(settings, error);
    if (!window) {
        state.SkipWithError(("no OpenGL window: " + error).c_str());
        return;
    }
    {
        engine::World world;
        auto& renderer = world.CreateSystem<engine::GlRenderer>(*window);
        renderer.SetQuality(static_cast<int>(state.range(0)));
        renderer.SetWaitForGpu(true);
        BuildScene(world);
        BuildWidgets(world);
        for (int i = 0; i < 5; ++i) world.Step(1.0 / 60.0);  // uploads and shader builds
        std::vector<double> frames, mainCpu, allCpu;
        for (auto _ : state) {
            const double main0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID), all0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
            world.Step(1.0 / 60.0);
            mainCpu.push_back(CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - main0);
            allCpu.push_back(CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - all0);
            const double seconds = renderer.LastRenderSeconds() + renderer.LastPresentSeconds();
            frames.push_back(seconds);
            state.SetIterationTime(seconds);
        }
        state.counters["median_ms"] = engine::FrameTimings::Percentile(frames, 50) * 1e3;
        state.counters["p95_ms"] = engine::FrameTimings::Percentile(frames, 95) * 1e3;
        state.counters["objects_drawn"] = renderer.LastFrame().objectsDrawn;
        state.counters["draw_calls"] = renderer.LastFrame().drawCalls;
        state.counters["shadow_casters"] = renderer.LastFrame().shadowCasters;
        state.counters["triangles"] = static_cast<double>(renderer.LastFrame().triangles);
        state.counters["shadow_triangles"] = static_cast<double>(renderer.LastFrame().shadowTriangles);
        state.counters["main_cpu_ms"] = engine::FrameTimings::Percentile(mainCpu, 50) * 1e3;
        state.counters["all_cpu_ms"] = engine::FrameTimings::Percentile(allCpu, 50) * 1e3;
        state.counters["scene_px"] = renderer.LastSceneTargetWidth() * renderer.LastSceneTargetHeight();
    }
}
BENCHMARK(BM_RenderFrame)->ArgName("quality")->Arg(0)->Arg(1)->Arg(2)->Iterations(150)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
