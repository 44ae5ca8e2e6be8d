#pragma once
// The services the game's scenes look up in their world, as the app provides them: a real store
// file (the privacy policy already accepted), a recording platform, a screen, the overlays, the
// fonts, the player's input and the bus presets from the assets. A fixture keeps these and hands
// them to its world with ProvideTo; it declares the world after them (a derived class's members
// come after its bases), so that the world goes first.
#include "engine/core/world.h"
#include "engine/input/input_state.h"
#include "engine/platform/link_opener.h"
#include "engine/platform/platform.h"
#include "engine/platform/settings.h"
#include "engine/render/overlay_registry.h"
#include "engine/render/screen.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/font_cache.h"
#include "packages/vehicle/vehicle_presets.h"
#include "support/temp_dir.h"

namespace test {

class SceneServices {
public:
    SceneServices(int widthPx, int heightPx) : screen{widthPx, heightPx} {
        store.SetString("IsPrivacyPolicyAccepted", "Yes");
    }

    // Offers `world` every service above.
    void ProvideTo(engine::World& world) {
        world.ProvideService(&store);
        world.ProvideService(&platform);
        world.ProvideService(&screen);
        world.ProvideService(&overlays);
        world.ProvideService(&fonts);
        world.ProvideService(&input);
        world.ProvideService(&buses);
    }

    TempDir dir;  // before the store: the store's file lives in it
    engine::KeyValueStore store{dir.Path() / "store.sqlite"};
    engine::Settings settings;
    engine::RecordingLinkOpener links;
    engine::Platform platform{settings, links};
    engine::Screen screen;
    engine::OverlayRegistry overlays;
    engine::FontCache fonts;
    engine::InputState input;
    vehicle::BusPresets buses{BUSLINE_SOURCE_DIR "/assets"};
};

}  // namespace test
