#pragma once
// The Audience-Network-style SDK: test devices, initialisation, banner views, interstitials
// and rewarded videos. On the desktop build it stands on the shared ad simulation under the
// network name "Facebook"; a phone build binds the real SDK behind this header.
//
//   audience::InterstitialAd ad(placementId);   // a handle on a new ad object
//   ad.registerWith(adapterObject);              // its callbacks come through this object
//   ad.callbacks().loaded = [] { ... };
//   ad.loadAd();
//   ...  later: ad.show();  ...  ad.dispose();
//
// What callers may rely on, as on the phone:
// - An ad object lives in the SDK until it is disposed. Letting go of the handle does not
//   end it: its load still completes and its callbacks still come; the simulation counts
//   every object whose handle went away undisposed (the report's "undisposedAdObjects").
// - Callbacks arrive on the main thread, on a later frame than the call, and only while
//   the scene object the ad is registered with lives. An unregistered ad calls nothing.
// - dispose() takes the ad off the screen, cancels what it still had coming and may be
//   called again; the handle does nothing afterwards.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class GameObject;
}

namespace sdk::audience {

// Hashed device ids whose requests get test ads.
class AdSettings {
public:
    static void addTestDevice(const std::string& deviceIdHash);
    static const std::vector<std::string>& testDevices();
};

class AudienceNetworkAds {
public:
    // Starts the SDK; nothing is reported back.
    static void initialize();
    static bool isInitialized();
};

enum class AdSize { BannerHeight50 };
enum class AdPosition { Top, Bottom };

// Callbacks of an ad object; unset ones are skipped. Each kind adds to the one before.
struct BannerCallbacks {
    std::function<void()> loaded;
    std::function<void(const std::string& error)> failed;
    std::function<void()> impressionLogged;
    std::function<void()> clicked;
};

struct InterstitialCallbacks : BannerCallbacks {
    std::function<void()> closed;
};

struct RewardedVideoCallbacks : InterstitialCallbacks {
    // The network's server checked the watched video, after it ran to its end.
    std::function<void()> serverValidationSucceeded;
    std::function<void()> serverValidationFailed;
};

namespace detail {
struct AdObject;
}

// What the three kinds share: registration, load, dispose.
class AdHandle {
public:
    AdHandle(const AdHandle&) = delete;
    AdHandle& operator=(const AdHandle&) = delete;

    void registerWith(platform::GameObject& object);
    void loadAd();
    void dispose();
    bool isDisposed() const;
    const std::string& placementId() const;

protected:
    explicit AdHandle(std::shared_ptr<detail::AdObject> object);
    ~AdHandle();  // lets go of the handle only; the object lives until disposed
    std::shared_ptr<detail::AdObject> object_;
};

class AdView : public AdHandle {
public:
    AdView(const std::string& placementId, AdSize size);
    ~AdView();
    BannerCallbacks& callbacks();
    // Puts the banner at the top or bottom of the screen (it appears once loaded).
    void show(AdPosition position);
    bool isVisible() const;
};

// Interstitials and rewarded videos: shown once per load.
class FullScreenAdHandle : public AdHandle {
public:
    // Loaded, not shown yet, not expired and not disposed.
    bool isValid() const;
    // False, showing nothing, unless the ad is valid.
    bool show();

protected:
    using AdHandle::AdHandle;
    ~FullScreenAdHandle();
};

class InterstitialAd : public FullScreenAdHandle {
public:
    explicit InterstitialAd(const std::string& placementId);
    ~InterstitialAd();
    InterstitialCallbacks& callbacks();
};

class RewardedVideoAd : public FullScreenAdHandle {
public:
    explicit RewardedVideoAd(const std::string& placementId);
    ~RewardedVideoAd();
    RewardedVideoCallbacks& callbacks();
};

}  // namespace sdk::audience
