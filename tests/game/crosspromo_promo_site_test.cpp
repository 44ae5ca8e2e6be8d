// The promotion server's site (tools/promo-server) with the lists and pictures the project ships:
// the game takes in every section of it, never its own entry, and every picture decodes.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "crosspromo_fixture.h"
#include "engine/render/texture.h"
#include "tools/promo-server/promo_site.h"

namespace {

// Mounts the shipped promotion site on the test server and checks it from both ends. One test runs
// the menu against it and inspects the entries and pictures the game took in; the other builds no
// scene and requests pictures, bad paths and the test list directly through the client.
class PromoSiteTest : public test::CrossPromoFixture {
protected:
    // The routes are in place before either test starts the server. The base address is passed
    // along because the served lists must link back to this server.
    void SetUp() override { tools::MountPromoSite(server.Routes(), std::string(BUSLINE_SOURCE_DIR) + "/assets/promo", server.Base()); }
};

TEST_F(PromoSiteTest, ShippedListFillsEverySectionWithoutTheGamesOwnEntry) {
    StartMenu();
    ASSERT_TRUE(Settle());
    const std::vector<net::XmlNode>* sections[] = {&manager->GetBannerIconAdsList(), &manager->GetBannerRectAdsList(),
                                                    &manager->InterstitialAdsList};
    for (const std::vector<net::XmlNode>* entries : sections) {
        // Stops here on a wrong size, since the loop below would pass without checking anything if
        // a section were empty.
        ASSERT_EQ(entries->size(), 3u);
        for (const net::XmlNode& entry : *entries) {
            EXPECT_NE(entry.FirstChild("identifier").InnerText(), test::kOwnIdentifier);
            // rfind with position 0 can match only at the start, so this is a prefix test.
            EXPECT_EQ(game::CPManager::EntryLink(entry, "storelink").rfind(server.Base() + "/store/", 0), 0u);
        }
    }
    ASSERT_TRUE(view->CanShowAd());
    EXPECT_EQ(view->AdImage->texture->Image().width, 1280);
    EXPECT_EQ(view->AdImage->texture->Image().height, 720);
    ASSERT_TRUE(Showing(iconBanner));
    ASSERT_TRUE(Showing(rectBanner));
    EXPECT_EQ(BannerPicture(iconBanner)->Image().width, 256);
    EXPECT_EQ(BannerPicture(rectBanner)->Image().width, 512);
    EXPECT_EQ(BannerPicture(rectBanner)->Image().height, 256);
}

TEST_F(PromoSiteTest, EveryShippedPictureDecodesAndNamesStayInsideTheFolder) {
    server.Start();
    // An empty world, needed only because StepFramesUntil steps one while the client works.
    engine::World frames;
    for (const char* name : {"inter-citycoach.png", "inter-snowplow.jpg", "inter-cargo.jpg", "rect-citycoach.jpg",
                             "rect-snowplow.png", "rect-cargo.jpg", "icon-citycoach.png", "icon-snowplow.png",
                             "icon-cargo.jpg"}) {
        SCOPED_TRACE(name);
        net::HttpRequest picture = client.GetPicture(Url(std::string("/cp/images/") + name));
        ASSERT_TRUE(test::StepFramesUntil(frames, client, [&] { return picture.IsDone(); }));
        EXPECT_TRUE(picture.Result().success) << picture.Result().error;
    }
    // %2F is an encoded slash, so the name looks like a single path segment until it is decoded.
    // The rest are a dot file, a list name under the images path, an absent list and the bare
    // root.
    for (const char* path : {"/cp/images/..%2Fgoogleads.xml", "/cp/xmls/..%2F..%2FREADME.md", "/cp/xmls/.hidden.xml",
                             "/cp/images/googlecpads.xml", "/cp/xmls/none.xml", "/store/a%2Fb", "/"}) {
        SCOPED_TRACE(path);
        net::HttpRequest request = client.GetText(Url(path));
        ASSERT_TRUE(test::StepFramesUntil(frames, client, [&] { return request.IsDone(); }));
        EXPECT_EQ(request.Result().status, 404);
    }
    net::HttpRequest list = client.GetText(Url(game::CPManager::kTestListPath));
    ASSERT_TRUE(test::StepFramesUntil(frames, client, [&] { return list.IsDone(); }));
    // The placeholder must be gone, and the next check shows that this server's address appears in
    // the picture links.
    EXPECT_EQ(list.Body().find("${SERVER}"), std::string::npos);
    EXPECT_NE(list.Body().find(server.Base() + "/cp/images/"), std::string::npos);
}

}  // namespace
