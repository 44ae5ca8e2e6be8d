/*
 * Fetches the promotion list, sorts its usable entries by section and keeps one interstitial
 * picture ready for the full-screen view. OnCreated settles the address, OnStarted starts the
 * download, and LoadCpAdsXmlCo fills the entry lists and raises a ready flag for each section with
 * something to offer. Banners and the interstitial view poll these flags instead of being called.
 * Banners pick their own entry and fetch its picture through RequestPicture, while the
 * interstitial's entry and picture are chosen and held here.
 */
#include "game/crosspromo/cp_manager.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/singleton.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/platform/safe_link.h"
#include "engine/render/texture.h"
#include "packages/net/http_client.h"

namespace game {
namespace {

// The order is shared: LoadCpAdsXmlCo pairs these names with its ready flags by index, and
// FilterAndSetupAdNode picks the target list by index. A change here has to be made in both.
constexpr const char* kSections[] = {"bannericonads", "bannerrectads", "interstitialads"};

// "http://host:port/" and "/cp/x.xml" make "http://host:port/cp/x.xml".
std::string JoinHostAndPath(std::string host, const std::string& path) {
    while (!host.empty() && host.back() == '/') host.pop_back();
    // Nothing is put between the two parts, so the path must bring its own leading slash: "host"
    // and "cp/x.xml" would give "hostcp/x.xml".
    return host + path;
}

std::string Trimmed(const std::string& text) {
    const char* space = " \t\r\n";
    const size_t first = text.find_first_not_of(space);
    // Text of blanks alone ends here; substr would throw if given npos as its start.
    if (first == std::string::npos) return "";
    // For "  ab" and a line break, first is 2 and the last kept character is at 3, so the length
    // is 3 - 2 + 1 = 2.
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// An entry the game can use: an "ad" element with the three fields.
bool IsCompleteEntry(const net::XmlNode& child) {
    // Only the presence of the fields is tested, not their text. A link's content is tested later,
    // when it is about to be used.
    return child.Name() == "ad" && child.HasChildNodes() && !child.FirstChild("imagelink").IsEmpty() &&
           !child.FirstChild("storelink").IsEmpty() && !child.FirstChild("identifier").IsEmpty();
}

}  // namespace

// Creates the manager on first use, so merely polling for it can bring it into being; nullptr
// comes back only when no world is active.
CPManager* CPManager::Instance() {
    if (CPManager* found = engine::SurvivingSingleton<CPManager>::Instance()) return found;
    engine::World* world = engine::World::Active();
    if (!world) return nullptr;
    return &world->CreateObject("CPManager").AddComponent<CPManager>();
}

void CPManager::OnCreated() {
    engine::SurvivingSingleton<CPManager>::Claim(*this);
    // Claim can destroy this object when another manager already holds the place; a destroyed copy
    // must not go on with its setup.
    if (Object().IsDestroyed()) return;
    // The list path is set here whatever value the component came with, whereas a host already
    // filled in takes precedence over the platform setting.
    CpAdsXmlFileLink = kProductionListPath;
    if (ServerHost.empty())
        if (const auto* platform = GetWorld().Service<engine::Platform>())
            ServerHost = platform->Setting(kHostSetting, "");
}

void CPManager::OnStarted() {
    CpAdsXml.Clear();
    if (ServerHost.empty()) return;  // no server in this run: nothing to fetch, nothing to say
    StartRoutine(LoadCpAdsXmlCo());
}

std::string CPManager::OwnPackageIdentifier() const {
    if (const auto* platform = GetWorld().Service<engine::Platform>()) return platform->PackageIdentifier();
    return std::string(engine::kDefaultPackageIdentifier);
}

engine::Routine CPManager::LoadCpAdsXmlCo() {
    const std::string link = JoinHostAndPath(ServerHost, CpAdsXmlFileLink);
    net::HttpClient* client = GetWorld().Service<net::HttpClient>();
    if (!client || !engine::IsSafeLink(link)) {
        engine::Log(client ? "crosspromo: the list address " + engine::LinkForLog(link) + " is not an http(s) link"
                           : std::string("crosspromo: no HTTP client in this run; no promotions"));
        co_return;
    }
    net::HttpRequest request = client->GetText(link, ListRequestLimits);
    co_await engine::WaitUntil([&request] { return request.IsDone(); });
    // No retry: what failed stays unavailable for the rest of the run.
    if (!request.Result().success) {
        engine::Log("crosspromo: no promotion list from " + engine::LinkForLog(link) + ": " + request.Result().error);
        co_return;
    }
    std::string error;
    if (!CpAdsXml.Load(request.Body(), error)) {
        engine::Log("crosspromo: the promotion list cannot be read: " + error);
        co_return;
    }
    const net::XmlNode root = CpAdsXml.DocumentElement();
    if (root.IsEmpty() || !root.HasChildNodes()) co_return;
    bool* ready[] = {&IsBannerIconAdsNodeReady, &IsBannerRectAdsNodeReady, &IsInterstitialAdsNodeReady};
    for (size_t i = 0; i < std::size(kSections); ++i) {
        const net::XmlNode section = root.FirstChild(kSections[i]);
        // A section absent from the list leaves its flag as it was, so whoever waits for it keeps
        // waiting.
        if (!section.IsEmpty()) *ready[i] = FilterAndSetupAdNode(kSections[i], section);
    }
    // Has to come after the loop, which fills the list that LoadInterstitialAd picks from.
    if (IsInterstitialAdsNodeReady) LoadInterstitialAd();
}

// Each pass walks a copy of the child list, so removing a child never skips the one after it.
bool CPManager::FilterAndSetupAdNode(const std::string& name, net::XmlNode section) {
    if (!section.HasChildNodes()) return false;
    std::vector<net::XmlNode> complete;
    for (const net::XmlNode& child : section.Children()) {
        if (IsCompleteEntry(child))
            complete.push_back(child);
        else
            section.RemoveChild(child);
    }
    // False keeps the section's flag down, so nobody is sent to pick from an empty list. Of five
    // children, one without a store link and one carrying this app's identifier, three reach the
    // list and the result is true.
    if (complete.empty()) return false;
    const std::string own = OwnPackageIdentifier();
    std::vector<net::XmlNode> others;
    for (const net::XmlNode& child : complete) {
        const std::string identifier = child.FirstChild("identifier").InnerText();
        // A blank identifier never counts as this app's own, so such an entry stays even if the
        // platform reports an empty identifier.
        if (!identifier.empty() && identifier == own)
            section.RemoveChild(child);  // never promote this very app
        else
            others.push_back(child);
    }
    if (others.empty()) return false;
    // The section names differ, so at most one of these lines moves the entries out.
    if (name == kSections[0]) BannerIconAdsList = std::move(others);
    if (name == kSections[1]) BannerRectAdsList = std::move(others);
    if (name == kSections[2]) InterstitialAdsList = std::move(others);
    return true;
}

void CPManager::LoadInterstitialAd() {
    // Lowered before anything else, so the view stops seeing the previous picture as ready while a
    // new one is chosen and fetched.
    IsInterstitialAdReadyToDisplay = false;
    if (InterstitialAdsList.empty()) {
        engine::Log("crosspromo: no interstitial entry to load");
        return;
    }
    const int32_t count = static_cast<int32_t>(InterstitialAdsList.size());
    const int32_t index = GetWorld().GetRandom().Range(0, count);
    // With a single entry only index 0 passes, so the same promotion comes round again.
    if (index < 0 || index >= count) return;
    const net::XmlNode entry = InterstitialAdsList[static_cast<size_t>(index)];
    // The link changes now but the picture only when its download ends. Readers must wait for the
    // ready flag to get a link and picture that belong together.
    InterstitialAdStoreLink = EntryLink(entry, "storelink");
    if (!engine::IsSafeLink(InterstitialAdStoreLink)) {
        engine::Log("crosspromo: an interstitial's store link is not an http(s) link: " +
                    engine::LinkForLog(InterstitialAdStoreLink));
        return;
    }
    // A picture still on its way for the previous entry is not wanted any more.
    StopRoutine(pictureDownload_);
    pictureDownload_ = StartRoutine(DownloadInterstitialAdImageCo(EntryLink(entry, "imagelink")));
}

engine::Routine CPManager::DownloadInterstitialAdImageCo(std::string imagelink) {
    net::HttpRequest request = RequestPicture(imagelink);
    co_await engine::WaitUntil([&request] { return request.IsDone(); });
    if (!request.Result().success) {
        engine::Log("crosspromo: no interstitial picture from " + engine::LinkForLog(imagelink) + ": " +
                    request.Result().error);
        co_return;
    }
    InterstitialAdTexture = request.TakeTexture();
    // A download can succeed and still yield no texture; the entry then stays not ready.
    if (InterstitialAdTexture) IsInterstitialAdReadyToDisplay = true;
}

// A refusal is logged and answered with an empty request. Callers wait on whatever they get until
// IsDone, so an empty request has to count as done.
net::HttpRequest CPManager::RequestPicture(const std::string& link) {
    net::HttpClient* client = GetWorld().Service<net::HttpClient>();
    if (!client) {
        engine::Log("crosspromo: no HTTP client in this run; no promotion pictures");
        return {};
    }
    if (!engine::IsSafeLink(link)) {
        engine::Log("crosspromo: a picture link is not an http(s) link: " + engine::LinkForLog(link));
        return {};
    }
    return client->GetPicture(link, PictureRequestLimits);
}

std::string CPManager::EntryLink(net::XmlNode entry, const char* field) {
    // Trimming lets the list hold a link on an indented line of its own; the surrounding blanks
    // would otherwise become part of the address.
    return Trimmed(entry.FirstChild(field).InnerText());
}

}  // namespace game
