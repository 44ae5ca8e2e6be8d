#pragma once
// The plain values of the advertising SDK: request configuration, requests with their network
// extras, sizes, positions, errors, paid values and rewards.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace mobileads {

enum class MaxAdContentRating { G, PG, T, MA, Unspecified };
enum class TagForChildDirectedTreatment { Unspecified, False, True };

// Applied to every request made after it is set.
struct RequestConfiguration {
    MaxAdContentRating maxAdContentRating = MaxAdContentRating::Unspecified;
    bool sameAppKeyEnabled = true;
    TagForChildDirectedTreatment tagForChildDirectedTreatment = TagForChildDirectedTreatment::Unspecified;
};

// One ad request: the network extras in the order they were added.
class AdRequest {
public:
    class Builder {
    public:
        Builder& AddExtra(std::string key, std::string value) {
            extras_.emplace_back(std::move(key), std::move(value));
            return *this;
        }
        AdRequest Build() const { return AdRequest(extras_); }

    private:
        std::vector<std::pair<std::string, std::string>> extras_;
    };
    AdRequest() = default;
    const std::vector<std::pair<std::string, std::string>>& Extras() const { return extras_; }

private:
    explicit AdRequest(std::vector<std::pair<std::string, std::string>> extras) : extras_(std::move(extras)) {}
    std::vector<std::pair<std::string, std::string>> extras_;
};

enum class AdFormat { Interstitial, Rewarded, RewardedInterstitial, Banner };
const char* AdFormatName(AdFormat format);  // "interstitial", "rewarded", "rewarded_interstitial", "banner"

struct AdError {
    int code = 0;
    std::string message;
};

// AdError codes. Loads fail with kErrorInvalidRequest or kErrorNoFill; showing a full-screen ad
// fails with one of the others.
inline constexpr int kErrorInternal = 0;        // the network could not show the ad
inline constexpr int kErrorInvalidRequest = 1;  // the ad unit id is empty
inline constexpr int kErrorAdReused = 1;        // the ad was shown already
inline constexpr int kErrorAdNotReady = 2;      // destroyed, expired, or the SDK is gone
inline constexpr int kErrorNoFill = 3;          // the network had no ad for the request
inline constexpr int kErrorAnotherAdShowing = 3;  // a full-screen ad is on screen already
using LoadAdError = AdError;

// What the network paid for an impression.
struct AdValue {
    int64_t valueMicros = 0;
    std::string currencyCode = "USD";
};

struct Reward {
    std::string type;
    double amount = 0.0;
};

// Banner sizes in density-independent pixels.
struct AdSize {
    static constexpr int FullWidth = -1;
    int width = 320;
    int height = 50;
    bool adaptive = false;  // width and height follow the screen when drawn

    static AdSize Banner() { return {320, 50, false}; }
    static AdSize MediumRectangle() { return {300, 250, false}; }
    // The anchored adaptive banner for the current orientation; FullWidth for the screen's width.
    static AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) { return {width, 0, true}; }
    bool operator==(const AdSize&) const = default;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// Per adapter: whether it is ready.
struct InitializationStatus {
    std::map<std::string, bool> adapters;
};

}  // namespace mobileads
