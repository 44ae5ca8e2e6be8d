#pragma once
// The one holder of the promotion list for the whole run: it downloads the list once when it
// starts, keeps each section's usable entries (never this app's own), picks the entry of the
// house interstitial and downloads its picture. Without a server address (the setting
// "crosspromo.host") it stays quiet: no request, nothing ready, nothing logged.
// Lives for the whole run and survives scene loads; a later scene's copy destroys itself.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "packages/net/http_request.h"
#include "packages/net/request_options.h"
#include "packages/net/xml_document.h"

namespace engine {
class Texture;
}

namespace game {

class CPManager : public engine::Component {
public:
    // The lists on the promotion server.
    static constexpr const char* kProductionListPath = "/cp/xmls/googlecpads.xml";
    static constexpr const char* kTestListPath = "/cp/xmls/cpadstesting.xml";
    // The setting that names the server, e.g. "http://127.0.0.1:8080".
    static constexpr const char* kHostSetting = "crosspromo.host";

    std::string CpAdsXmlFileLink = kTestListPath;  // the production list replaces it when created
    net::XmlDocument CpAdsXml;
    std::vector<net::XmlNode> BannerIconAdsList;
    bool IsBannerIconAdsNodeReady = false;
    std::vector<net::XmlNode> BannerRectAdsList;
    bool IsBannerRectAdsNodeReady = false;
    std::vector<net::XmlNode> InterstitialAdsList;
    bool IsInterstitialAdsNodeReady = false;
    bool IsInterstitialAdReadyToDisplay = false;
    std::shared_ptr<engine::Texture> InterstitialAdTexture;
    std::string InterstitialAdStoreLink;

    // The server, "http(s)://host[:port]"; taken from the setting when left empty by the scene.
    std::string ServerHost;
    // The limits of the list's and the pictures' requests.
    net::RequestOptions ListRequestLimits = net::TextRequestOptions();
    net::RequestOptions PictureRequestLimits = net::PictureRequestOptions();

    // The registered manager; when none exists, a bare one on a new object named "CPManager".
    // nullptr only without a world.
    static CPManager* Instance();

    // Timed sequence: downloads and reads the list, then fills the sections.
    engine::Routine LoadCpAdsXmlCo();
    // Keeps the section's complete "ad" entries that are not this app's; false when none is left.
    // O(children).
    bool FilterAndSetupAdNode(const std::string& name, net::XmlNode section);
    // Picks an interstitial entry at random and starts downloading its picture.
    void LoadInterstitialAd();
    // Timed sequence: the interstitial picture's download.
    engine::Routine DownloadInterstitialAdImageCo(std::string imagelink);

    bool BannerIconAdNodeStatus() const { return IsBannerIconAdsNodeReady; }
    bool BannerRectAdNodeStatus() const { return IsBannerRectAdsNodeReady; }
    bool IsInterstitialAdReady() const { return IsInterstitialAdReadyToDisplay; }
    const std::vector<net::XmlNode>& GetBannerIconAdsList() const { return BannerIconAdsList; }
    const std::vector<net::XmlNode>& GetBannerRectAdsList() const { return BannerRectAdsList; }
    std::shared_ptr<engine::Texture> GetInterstitialAdImage() const { return InterstitialAdTexture; }
    const std::string& GetInterstitialAdStoreLink() const { return InterstitialAdStoreLink; }

    // A picture GET through the run's HTTP client; a failed (empty) handle, with one log line,
    // when the link is not a safe http(s) link or there is no client. Used by the banners too.
    net::HttpRequest RequestPicture(const std::string& link);
    // The text of an entry's field ("imagelink", "storelink"), surrounding white space dropped
    // as browsers do. O(field).
    static std::string EntryLink(net::XmlNode entry, const char* field);

protected:
    void OnCreated() override;
    void OnStarted() override;

private:
    std::string OwnPackageIdentifier() const;

    engine::RoutineHandle pictureDownload_;
};

}  // namespace game
