#include "sdk/admob_native.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/graphics.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite.h"
#include "sdk/ad_simulation.h"
#include "sdk/sdk_callbacks.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_rect.h"

namespace sdk::admob {
namespace {

constexpr const char* kNetwork = "Admob";
constexpr int kIconPixels = 192;

// Whether a tap at `screen` lands on `element`: shown, and the topmost UI there is the
// element or something inside it (a panel drawn over it keeps the tap).
bool tapLandsOn(const platform::Ref<platform::GameObject>& element, platform::Vec2 screen) {
    platform::GameObject* object = element.get();
    if (!object || !object->activeInHierarchy()) return false;
    if (platform::EventSystem* events = platform::EventSystem::current(*object->engine())) {
        for (platform::GameObject* hit = events->raycast(screen); hit; hit = hit->parent())
            if (hit == object) return true;
        return false;
    }
    platform::UiRect* rect = object->getComponent<platform::UiRect>();
    return rect && rect->containsScreenPoint(screen);
}

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The icon tile: a rounded square in the creative's colour with its emoji on top, as the
// RGBA32 pixels of a kIconPixels square.
// How much of each pixel the rounded square covers: the same for every icon, so worked
// out once (a native ad comes with every level).
const std::vector<float>& tileCoverage() {
    static const std::vector<float> coverage = [] {
        const int n = kIconPixels;
        const float radius = n * 0.22f;
        std::vector<float> out(static_cast<size_t>(n * n));
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                // Distance outside the rounded square, for a one-pixel soft rim.
                float cx = std::clamp(x + 0.5f, radius, n - radius), cy = std::clamp(y + 0.5f, radius, n - radius);
                float outside = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - radius;
                out[static_cast<size_t>(y * n + x)] = std::clamp(0.5f - outside, 0.0f, 1.0f);
            }
        }
        return out;
    }();
    return coverage;
}

std::vector<std::uint8_t> iconPixels(const SDL_Surface* emoji, platform::Color background) {
    const int n = kIconPixels;
    std::vector<std::uint8_t> px(static_cast<size_t>(n * n * 4));
    const std::vector<float>& coverage = tileCoverage();
    const std::uint8_t r = toByte(background.r), g = toByte(background.g), b = toByte(background.b);
    for (size_t i = 0; i < coverage.size(); ++i) {
        std::uint8_t* p = &px[i * 4];
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = toByte(background.a * coverage[i]);
    }
    if (!emoji || emoji->w <= 0 || emoji->h <= 0) return px;
    // The emoji over the middle two thirds, sampled bilinearly, laid over the tile.
    const int size = n * 2 / 3, origin = (n - size) / 2;
    const auto* src = static_cast<const std::uint8_t*>(emoji->pixels);
    // Where each column and row samples, worked out once: the blend below is the hot part.
    struct Tap {
        int before, after;  // clamped source indices
        float weight;       // of `after`
    };
    auto taps = [](int extent, int count) {
        std::vector<Tap> out(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            float s = (i + 0.5f) * extent / count - 0.5f;
            int i0 = static_cast<int>(std::floor(s));
            out[static_cast<size_t>(i)] = {std::clamp(i0, 0, extent - 1), std::clamp(i0 + 1, 0, extent - 1), s - i0};
        }
        return out;
    };
    const std::vector<Tap> columns = taps(emoji->w, size), rows = taps(emoji->h, size);
    for (int y = 0; y < size; ++y) {
        const Tap& row = rows[static_cast<size_t>(y)];
        const std::uint8_t* upper = src + row.before * emoji->pitch;
        const std::uint8_t* lower = src + row.after * emoji->pitch;
        const float fy = row.weight;
        for (int x = 0; x < size; ++x) {
            const Tap& column = columns[static_cast<size_t>(x)];
            const int left = column.before * 4, right = column.after * 4;
            const float fx = column.weight;
            float sample[4];
            for (int c = 0; c < 4; ++c) {
                float top = static_cast<float>(upper[left + c]) * (1 - fx) + static_cast<float>(upper[right + c]) * fx;
                float bottom = static_cast<float>(lower[left + c]) * (1 - fx) + static_cast<float>(lower[right + c]) * fx;
                sample[c] = (top * (1 - fy) + bottom * fy) / 255.0f;
            }
            std::uint8_t* p = &px[static_cast<size_t>(((origin + y) * n + origin + x) * 4)];
            const float a = sample[3], under = p[3] / 255.0f;
            const float out = a + under * (1 - a);
            if (out <= 0) continue;
            for (int c = 0; c < 3; ++c)
                p[c] = toByte((sample[c] * a + p[c] / 255.0f * under * (1 - a)) / out);
            p[3] = toByte(out);
        }
    }
    return px;
}

// Icon tiles already composed, by creative: the simulation rotates a handful of creatives
// while a native ad comes with every level, and composing one is the costly part of a load.
struct IconTiles {
    static constexpr std::size_t kKept = 8;
    struct Tile {
        std::string picture;
        platform::Color background;
        std::vector<std::uint8_t> pixels;
    };
    std::vector<Tile> tiles;  // the oldest first

    static IconTiles& of(platform::Engine& engine) {
        if (!engine.service<IconTiles>()) engine.setService(std::make_shared<IconTiles>());
        return *engine.service<IconTiles>();
    }

    const std::vector<std::uint8_t>& tile(platform::Graphics& graphics, const std::string& picture, platform::Color background) {
        for (const Tile& t : tiles)
            if (t.picture == picture && t.background == background) return t.pixels;
        const SDL_Surface* emoji = nullptr;
        if (platform::Result<platform::Sprite> parsed = platform::Sprite::parse(picture);
            parsed && parsed->kind == platform::PictureKind::Emoji)
            emoji = graphics.emojiSurface(parsed->source);
        if (tiles.size() >= kKept) tiles.erase(tiles.begin());
        tiles.push_back({picture, background, iconPixels(emoji, background)});
        return tiles.back().pixels;
    }
};

}  // namespace

// Loaders with a request out, owned by the running engine until their answer: the caller
// may have let go of its loader by then.
struct NativeLoads {
    struct InFlight {
        std::shared_ptr<AdLoader> loader;
        std::unique_ptr<SimulatedAd> ad;
    };
    std::vector<InFlight> inFlight;

    static NativeLoads& of(platform::Engine& engine) {
        if (!engine.service<NativeLoads>()) engine.setService(std::make_shared<NativeLoads>());
        return *engine.service<NativeLoads>();
    }

    InFlight take(const SimulatedAd* ad) {
        auto it = std::find_if(inFlight.begin(), inFlight.end(), [&](const InFlight& each) { return each.ad.get() == ad; });
        if (it == inFlight.end()) return {};
        InFlight taken = std::move(*it);
        inFlight.erase(it);
        return taken;
    }
};

// --- the loader -----------------------------------------------------------------------------

std::shared_ptr<AdLoader> AdLoader::Builder::build() const {
    return std::make_shared<AdLoader>(Private{}, adUnitId_, native_);
}

AdLoader::~AdLoader() = default;

void AdLoader::loadAd(const AdRequest&) {
    if (!native_) return;
    NativeLoads& loads = NativeLoads::of(platform::Engine::current());
    std::unique_ptr<SimulatedAd> ad = adSimulation().createAd(kNetwork, AdKind::Native, adUnitId_);
    SimulatedAd* raw = ad.get();
    raw->events.loaded = [&loads, raw] {
        NativeLoads::InFlight done = loads.take(raw);
        if (!done.loader) return;
        done.ad->events = {};
        std::shared_ptr<AdLoader> loader = done.loader;
        NativeAdEventArgs args{std::shared_ptr<NativeAd>(new NativeAd(std::move(done.ad), loader))};
        fire(loader->onNativeAdLoaded, *loader, args);
    };
    raw->events.loadFailed = [&loads, raw](const std::string& message) {
        NativeLoads::InFlight done = loads.take(raw);
        if (!done.loader) return;
        std::shared_ptr<AdLoader> loader = done.loader;
        done.ad.reset();
        fire(loader->onAdFailedToLoad, *loader, AdFailedToLoadEventArgs{AdError{message}});
    };
    loads.inFlight.push_back({shared_from_this(), std::move(ad)});
    raw->load();
}

// --- the native ad --------------------------------------------------------------------------

NativeAd::NativeAd(std::unique_ptr<SimulatedAd> ad, std::shared_ptr<AdLoader> loader)
    : ad_(std::move(ad)), loader_(std::move(loader)) {
    AdLoader* raw = loader_.get();
    ad_->events.clicked = [raw] { fire(raw->onNativeAdClicked, *raw, EventArgs{}); };
}

NativeAd::~NativeAd() = default;

std::string NativeAd::getHeadlineText() const { return ad_->native().headline; }
std::string NativeAd::getBodyText() const { return ad_->native().body; }
std::string NativeAd::getStore() const { return ad_->native().store; }
std::string NativeAd::responseInfo() const { return ad_->responseInfo(); }

platform::Texture* NativeAd::getIconTexture() {
    if (icon_) return icon_.texture();
    platform::Engine& engine = platform::Engine::current();
    platform::RenderSystem* render = platform::RenderSystem::of(engine);
    if (!render) return nullptr;
    icon_ = render->graphics().createStreamingTexture(kIconPixels, kIconPixels);
    if (!icon_) return nullptr;
    // The tile is composed once a frame is drawn: a run that draws none never composes it.
    render->beforeNextDraw([this, &engine, alive = std::weak_ptr<char>(alive_)](platform::Graphics& graphics) {
        if (alive.expired() || !icon_) return;
        const std::vector<std::uint8_t>& pixels =
            IconTiles::of(engine).tile(graphics, ad_->native().iconPicture, ad_->native().iconBackground);
        graphics.updateTexture(icon_, {0, 0, kIconPixels, kIconPixels}, pixels.data(), kIconPixels * 4);
    });
    return icon_.texture();
}

bool NativeAd::registerElement(platform::GameObject* object) {
    if (!object) return false;
    ad_->addTapArea(object, [element = platform::Ref<platform::GameObject>(object)](platform::Vec2 screen) {
        return tapLandsOn(element, screen);
    });
    return true;
}

}  // namespace sdk::admob
