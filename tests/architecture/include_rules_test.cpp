// The source tree keeps its layers, and every library links what it includes.
#include "include_rules.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace architecture {
namespace {

// An empty list gives an empty string, so comparing with "" passes only without violations and
// otherwise prints them all.
std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    return all;
}

// A small tree with one fault of each kind beside includes that are fine.
const IncludesByFile kSmallTree = {
    {"engine/core/world.cpp", {"engine/core/world.h", "engine/core/log.h"}},
    {"engine/render/mesh.cpp", {"engine/core/math.h", "engine/ui/text.h"}},        // up a layer
    {"engine/ui/text.cpp", {"engine/render/mesh.h", "engine/input/input_state.h"}},
    {"packages/vehicle/car.cpp", {"engine/physics/rigid_body.h", "game/state/game_manager.h"}},
    {"game/sound/bus.cpp", {"game/state/game_manager.h", "engine/audio/audio.h"}},  // not linked
    {"scenes/menu.cpp", {"app/run_game.h"}},
    {"app/main.cpp", {"scenes/game_scenes.h", "app/run_game.h"}},
};

// No entry covers the app folder, so app/main.cpp has no owning library and app/run_game.h belongs
// to none.
const Libraries kSmallLibraries = ParseLibraries(
    "core\tengine/core\t\t\n"
    "render\tengine/render\tcore\tcore\n"
    "ui\tengine/ui\tcore;render;input\tcore;render;input\n"
    "input\tengine/input\tcore\tcore\n"
    "physics\tengine/physics\tcore;Bullet\tcore;Bullet\n"
    "audio\tengine/audio\tcore;SDL2\tcore;$<LINK_ONLY:SDL2>\n"
    "vehicle\tpackages/vehicle\tphysics\tphysics\n"
    "state\tgame/state\tcore\tcore\n"
    "sound\tgame/sound\taudio\taudio\n"
    "scenes\tscenes\tsound\tsound\n");

// The angle-bracket include and the commented line are skipped, while spaces before and after the
// '#' are accepted.
TEST(IncludeRules, ReadsQuotedIncludesOnly) {
    EXPECT_EQ(QuotedIncludes("#include <vector>\n#include \"engine/core/log.h\"\n  #  include \"a.h\"\n"
                             "// #include \"no.h\" is a comment\n"),
              (std::vector<std::string>{"engine/core/log.h", "a.h"}));
}

// The fixed indexes hold because the tree is a map sorted by path: engine/render comes before
// packages, and packages before scenes.
TEST(IncludeRules, EachLayerIncludesOnlyWhatIsBelowIt) {
    const auto violations = LayerViolations(kSmallTree);
    ASSERT_EQ(violations.size(), 3u) << Joined(violations);
    EXPECT_NE(violations[0].find("engine/render/mesh.cpp includes engine/ui/text.h"), std::string::npos);
    EXPECT_NE(violations[1].find("packages/vehicle/car.cpp includes game/state/game_manager.h"), std::string::npos);
    EXPECT_NE(violations[2].find("scenes/menu.cpp includes app/run_game.h"), std::string::npos);
}

// The game/sound include of game/state passes the layer rules, since game may include game, but
// fails here: sound links audio, and audio passes on only core.
TEST(IncludeRules, ALibraryMustLinkTheLibraryOfEachHeaderItIncludes) {
    const auto violations = LinkViolations(kSmallTree, kSmallLibraries);
    const std::string all = Joined(violations);
    EXPECT_NE(all.find("game/sound/bus.cpp includes game/state/game_manager.h but sound does not link state"),
              std::string::npos) << all;
    EXPECT_NE(all.find("packages/vehicle/car.cpp includes game/state/game_manager.h but vehicle does not link state"),
              std::string::npos) << all;
    EXPECT_NE(all.find("engine/render/mesh.cpp includes engine/ui/text.h but render does not link ui"),
              std::string::npos) << all;
    // ui reaches core through render as well as directly; audio's private SDL2 is not passed on.
    EXPECT_EQ(all.find("engine/ui/text.cpp"), std::string::npos) << all;
    // The missing app library counts in two ways: its header is reported when scenes includes it,
    // while app/main.cpp is skipped as an includer.
    EXPECT_NE(all.find("scenes/menu.cpp includes app/run_game.h, which no library holds"), std::string::npos) << all;
    EXPECT_EQ(all.find("app/main.cpp"), std::string::npos) << all;  // an executable's own file
}

// Library b links both c and d, but its public d entry is a generator expression that parsing
// drops. From a, the reachable set is therefore a, b and c, and only the include of d is reported.
TEST(IncludeRules, PublicLinksPassOnButPrivateOnesDoNot) {
    const Libraries libraries = ParseLibraries(
        "a\tx/a\tb\tb\n"
        "b\tx/b\tc;d\tc;$<LINK_ONLY:d>\n"
        "c\tx/c\t\t\n"
        "d\tx/d\t\t\n");
    const IncludesByFile files = {{"x/a/a.cpp", {"x/b/b.h", "x/c/c.h", "x/d/d.h"}}};
    EXPECT_EQ(LinkViolations(files, libraries),
              (std::vector<std::string>{"x/a/a.cpp includes x/d/d.h but a does not link d"}));
}

TEST(SourceTree, KeepsItsLayers) {
    const auto files = ScanTree(BUSLINE_SOURCE_DIR);
    // Without this check a wrong source folder would pass, because ScanTree skips missing folders
    // and an empty map has no violations.
    ASSERT_GT(files.size(), 100u);
    EXPECT_EQ(Joined(LayerViolations(files)), "");
}

TEST(SourceTree, EveryLibraryLinksWhatItIncludes) {
    std::ifstream in(BUSLINE_LIBRARY_LINKS);
    ASSERT_TRUE(in) << "no " << BUSLINE_LIBRARY_LINKS;
    std::stringstream text;
    text << in.rdbuf();
    const Libraries libraries = ParseLibraries(text.str());
    // Guards against an empty or unreadable table: with no libraries every file would lack an
    // owner, LinkViolations would skip them all, and the test would pass without checking
    // anything.
    ASSERT_GT(libraries.size(), 10u);
    EXPECT_EQ(Joined(LinkViolations(ScanTree(BUSLINE_SOURCE_DIR), libraries)), "");
}

}  // namespace
}  // namespace architecture
