// The promotion list as the manager fetches it from a real server and keeps its entries: which
// entries stay in each section, and what becomes ready.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "crosspromo_fixture.h"

namespace {

using test::Entry;

// Serves promotion lists to the manager and checks which entries survive its filtering and which
// sections become ready. The parameterised test starts the menu, lets the list request settle and
// compares the kept identifiers, the ready flags and the parsed document with the expected case.
// The other two tests cover a run without a host, and a second scene load, where the surviving
// manager must keep its list instead of asking for it again.
class CrossPromoRun : public test::CrossPromoFixture {};

struct ListCase {
    const char* name;
    std::string sections;                   // inside the root element
    std::vector<std::string> icons;         // identifiers kept in each section, in order
    std::vector<std::string> rects;
    std::vector<std::string> interstitials;
};

// Keeps the order of the entries. An empty identifier still yields an element, so a kept nameless
// entry gives {""} and differs from an empty section's {}.
std::vector<std::string> Identifiers(const std::vector<net::XmlNode>& entries) {
    std::vector<std::string> identifiers;
    for (const net::XmlNode& entry : entries) identifiers.push_back(entry.FirstChild("identifier").InnerText());
    return identifiers;
}

const std::string kImage = "http://127.0.0.1:1/p/x.png";  // never fetched: no interstitial in these lists
const std::string kStore = "https://store.example/app";

class CrossPromoListTest : public test::CrossPromoFixture, public ::testing::WithParamInterface<ListCase> {};

TEST_P(CrossPromoListTest, KeepsTheUsableEntriesOfEachSection) {
    const ListCase& c = GetParam();
    ServeList(c.sections);
    StartMenu();
    ASSERT_TRUE(Settle([this] { ExpectInterstitialHidden(); }));
    // Vector equality checks order and duplicates as well as membership, so a skipped or reordered
    // entry fails here.
    EXPECT_EQ(Identifiers(manager->GetBannerIconAdsList()), c.icons);
    EXPECT_EQ(Identifiers(manager->GetBannerRectAdsList()), c.rects);
    EXPECT_EQ(Identifiers(manager->InterstitialAdsList), c.interstitials);
    // Readiness follows the kept entries, not the presence of the element: a section holding only
    // unusable children must report false.
    EXPECT_EQ(manager->BannerIconAdNodeStatus(), !c.icons.empty());
    EXPECT_EQ(manager->BannerRectAdNodeStatus(), !c.rects.empty());
    EXPECT_EQ(manager->IsInterstitialAdsNodeReady, !c.interstitials.empty());
    // The dropped children are gone from the document too: the section holds only the kept ones.
    const net::XmlNode section = manager->CpAdsXml.DocumentElement().FirstChild("bannericonads");
    // The child count is compared only where the section exists and something was kept. With two
    // stray elements and stray text around org.a and org.b, for example, the count must come down
    // to 2.
    if (!section.IsEmpty() && !c.icons.empty()) {
        EXPECT_EQ(section.ChildCount(), c.icons.size());
    }
}

// Several cases place unwanted children before, between or after good ones, because removing a
// child while walking the list can easily skip its neighbour. A missing field drops an entry,
// whereas an identifier element that is present but empty does not. The incomplete entries lack in
// turn the identifier, the picture link, the store link, and finally all three, once with no
// content and once with bare text.
INSTANTIATE_TEST_SUITE_P(
    Filtering, CrossPromoListTest,
    ::testing::Values(
        ListCase{"EveryCompleteEntryStays",
                 "<bannericonads>" + Entry("org.a", kImage, kStore) + Entry("org.b", kImage, kStore) +
                     "</bannericonads><bannerrectads>" + Entry("org.c", kImage, kStore) + "</bannerrectads>",
                 {"org.a", "org.b"}, {"org.c"}, {}},
        ListCase{"OwnPackageIdentifierIsDropped",
                 "<bannericonads>" + Entry(test::kOwnIdentifier, kImage, kStore) + Entry("org.b", kImage, kStore) +
                     Entry(test::kOwnIdentifier, kImage, kStore) + "</bannericonads>",
                 {"org.b"}, {}, {}},
        ListCase{"OnlyOwnInterstitialLeavesItUnavailable",
                 "<interstitialads>" + Entry(test::kOwnIdentifier, kImage, kStore) + "</interstitialads>", {}, {}, {}},
        ListCase{"EmptyIdentifierStays", "<bannericonads>" + Entry("", kImage, kStore) + "</bannericonads>", {""}, {}, {}},
        ListCase{"StrayChildBetweenTwoEntriesSkipsNeither",
                 "<bannericonads>" + Entry("org.a", kImage, kStore) + "<note>hello</note>" +
                     Entry("org.b", kImage, kStore) + "</bannericonads>",
                 {"org.a", "org.b"}, {}, {}},
        ListCase{"TwoStrayChildrenInARow",
                 "<bannericonads><x/><y>text</y>" + Entry("org.a", kImage, kStore) + "stray text" +
                     Entry("org.b", kImage, kStore) + "</bannericonads>",
                 {"org.a", "org.b"}, {}, {}},
        ListCase{"EntriesMissingAFieldAreDropped",
                 "<bannericonads><ad><imagelink>" + kImage + "</imagelink><storelink>" + kStore +
                     "</storelink></ad><ad><identifier>org.n</identifier><storelink>" + kStore +
                     "</storelink></ad><ad><identifier>org.m</identifier><imagelink>" + kImage +
                     "</imagelink></ad><ad></ad><ad>just text</ad>" + Entry("org.ok", kImage, kStore) +
                     "</bannericonads>",
                 {"org.ok"}, {}, {}},
        ListCase{"SectionWithNothingUsableIsUnavailable",
                 "<bannericonads><ad/><other/></bannericonads><bannerrectads/>", {}, {}, {}},
        ListCase{"SectionsInAnyOrderFieldsInAnyOrder",
                 "<bannerrectads><ad><storelink>" + kStore + "</storelink><imagelink>" + kImage +
                     "</imagelink><identifier>org.r</identifier></ad></bannerrectads><bannericonads>" +
                     Entry("org.i", kImage, kStore) + "</bannericonads><unknownads>" +
                     Entry("org.u", kImage, kStore) + "</unknownads>",
                 {"org.i"}, {"org.r"}, {}},
        ListCase{"EmptyRoot", "", {}, {}, {}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(CrossPromoRun, WithoutAHostNothingIsFetchedOrLogged) {
    ServeList("<bannericonads>" + Entry("org.a", kImage, kStore) + "</bannericonads>");
    engine::LogCapture log;
    // An empty string is not the same as no argument: it replaces the test server's address, and
    // StartMenu then leaves the host setting unset. The server still runs, so its request count
    // means something.
    StartMenu(std::string());
    // Two seconds of frames at a fixed count; Settle would return after three quiet frames, too
    // soon to notice a late request.
    for (int frame = 0; frame < 120; ++frame) {
        world->Step(1.0 / 60.0);
        ExpectInterstitialHidden();
        EXPECT_FALSE(Showing(iconBanner));
        EXPECT_FALSE(view->CanShowAd());
    }
    EXPECT_EQ(client.ActiveCount(), 0u);
    EXPECT_EQ(server.Requests(), 0);
    EXPECT_TRUE(manager->ServerHost.empty());
    // With no host to put in front, the link stays the bare path.
    EXPECT_EQ(manager->CpAdsXmlFileLink, game::CPManager::kProductionListPath);
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("crosspromo"), std::string::npos) << line;
}

TEST_F(CrossPromoRun, ListIsFetchedOncePerRunAcrossSceneLoads) {
    ServeList("<bannericonads>" + Entry("org.a", kImage, kStore) + "</bannericonads>");
    StartMenu();
    ASSERT_TRUE(Settle());
    // kImage points away from this server, so banner picture requests do not enter this count.
    const int afterFirst = server.Requests();
    EXPECT_GE(afterFirst, 1);
    // Reloading the scene assigns `manager` again, this time to the copy that destroys itself, so
    // the lasting instance has to be remembered beforehand and used from here on.
    game::CPManager* first = manager;
    world->LoadSceneNow("Menu");  // the scene's own copy of the service destroys itself
    ASSERT_TRUE(Settle());
    EXPECT_EQ(game::CPManager::Instance(), first);
    EXPECT_TRUE(first->BannerIconAdNodeStatus());
    EXPECT_EQ(server.Requests(), afterFirst);  // the list is not asked for again
}

}  // namespace
