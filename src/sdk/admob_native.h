#pragma once
// Native ads of the AdMob-style SDK: an ad loader per request and the native ad it
// delivers (icon texture, headline, body, store text), whose registered scene objects take
// taps as clicks on the ad. Stands on the shared ad simulation like the rest of the AdMob
// layer (admob_sdk.h, which also initialises the SDK); a phone build binds the real SDK
// behind this header.
//
//   auto loader = admob::AdLoader::Builder(unitId).forNativeAd().build();
//   loader->onNativeAdLoaded = [](admob::AdLoader&, const admob::NativeAdEventArgs& args) { ... };
//   loader->loadAd(admob::AdRequest{});
//
// What callers may rely on:
// - Events arrive on the main thread, on a later frame than the call.
// - A loader may be let go right after loadAd(): it stays alive until its answer came,
//   and the clicked event of a delivered ad reaches the loader's handler for as long as
//   that ad lives.
// - Taps on a registered object count only while the ad lives and the object is shown
//   and is the topmost UI under the pointer; they never reach the game underneath.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/object.h"
#include "platform/render/texture.h"
#include "sdk/admob_sdk.h"

namespace platform {
class GameObject;
}
namespace sdk {
class SimulatedAd;
}

namespace sdk::admob {

class AdLoader;

class NativeAd {
public:
    ~NativeAd();
    NativeAd(const NativeAd&) = delete;
    NativeAd& operator=(const NativeAd&) = delete;

    // The icon drawn into a texture this ad owns (null where nothing is drawn, as in a
    // run without a renderer). Valid while the ad lives.
    platform::Texture* getIconTexture();
    std::string getHeadlineText() const;
    std::string getBodyText() const;
    std::string getStore() const;

    // From now on a tap on the object is a click on this ad (an object registered with a
    // later ad belongs to that one). False for no object.
    bool registerIconImageGameObject(platform::GameObject* object) { return registerElement(object); }
    bool registerHeadlineTextGameObject(platform::GameObject* object) { return registerElement(object); }
    bool registerBodyTextGameObject(platform::GameObject* object) { return registerElement(object); }
    bool registerStoreGameObject(platform::GameObject* object) { return registerElement(object); }

    std::string responseInfo() const;

private:
    friend class AdLoader;
    NativeAd(std::unique_ptr<SimulatedAd> ad, std::shared_ptr<AdLoader> loader);
    bool registerElement(platform::GameObject* object);

    std::unique_ptr<SimulatedAd> ad_;
    std::shared_ptr<AdLoader> loader_;  // whose clicked event this ad's clicks raise
    platform::OwnedTexture icon_;
    std::shared_ptr<char> alive_ = std::make_shared<char>();  // for the icon's deferred fill
};

struct EventArgs {};
struct NativeAdEventArgs {
    std::shared_ptr<NativeAd> nativeAd;
};
struct AdFailedToLoadEventArgs {
    AdError loadAdError;
};

class AdLoader : public std::enable_shared_from_this<AdLoader> {
public:
    class Builder {
    public:
        explicit Builder(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}
        Builder& forNativeAd() {
            native_ = true;
            return *this;
        }
        // A loader for the formats asked for (a loader without one loads nothing).
        std::shared_ptr<AdLoader> build() const;

    private:
        std::string adUnitId_;
        bool native_ = false;
    };

    ~AdLoader();

    // Subscriptions: set the handler (an unset one is skipped). The sender is this loader.
    std::function<void(AdLoader& sender, const NativeAdEventArgs& args)> onNativeAdLoaded;
    std::function<void(AdLoader& sender, const AdFailedToLoadEventArgs& args)> onAdFailedToLoad;
    std::function<void(AdLoader& sender, const EventArgs& args)> onNativeAdClicked;

    // One request; each call is its own and its answer comes whatever follows.
    void loadAd(const AdRequest& request);
    const std::string& adUnitId() const { return adUnitId_; }

private:
    struct Private {};

public:
    AdLoader(Private, std::string adUnitId, bool native) : adUnitId_(std::move(adUnitId)), native_(native) {}

private:
    friend struct NativeLoads;
    std::string adUnitId_;
    bool native_;
};

}  // namespace sdk::admob
