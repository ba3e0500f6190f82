// The ad simulation on screen: full-screen test ads and banner strips on the top-most
// layer, and the pointer they take.
#include <algorithm>
#include <cstdio>

#include "platform/audio/audio.h"
#include "platform/render/graphics.h"
#include "sdk/ad_simulation.h"
#include "sdk/ad_simulation_state.h"

namespace sdk {
namespace {

// Draws the simulated full-screen ads and banners with the engine's graphics calls and turns raw
// pointer input into closes, skips and ad clicks. While onScreen_ is set, input goes to that ad
// alone; otherwise presses are tested against the banners first and then against the tap areas of
// loaded ads. Drawing, hit tests and screen insets all take a banner's place from bannerRectOf, so
// they agree. putOnScreen and takeOffScreen are a pair: the first freezes and pauses the game and
// starts the countdown from shownAt_, the second undoes that and queues the events.
constexpr float kW = static_cast<float>(platform::Graphics::kWidth);
constexpr float kH = static_cast<float>(platform::Graphics::kHeight);
// Screen pixels per density-independent unit on the 1080-pixel-wide reference screen.
constexpr float kDensity = kW / 360.0f;

constexpr platform::Vec2 kCloseCenter{kW - 100, 120};
constexpr float kCloseRadius = 56;
constexpr float kCloseHitRadius = 90;  // a finger's reach, not the drawn circle
constexpr SDL_FRect kCard{90, 460, kW - 180, 900};

bool inside(const SDL_FRect& r, platform::Vec2 p) { return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h; }
bool onClose(platform::Vec2 p) { return (p - kCloseCenter).length() <= kCloseHitRadius; }

// The match is exact and case-sensitive; any other name gets the neutral grey.
platform::Color networkColor(const std::string& network) {
    if (network == "Admob") return {0.16f, 0.42f, 0.86f};
    if (network == "Unity") return {0.13f, 0.13f, 0.16f};
    if (network == "Facebook") return {0.09f, 0.35f, 0.78f};
    return {0.3f, 0.3f, 0.34f};
}

const char* kindTitle(AdKind kind) {
    switch (kind) {
        case AdKind::Banner: return "Banner";
        case AdKind::Interstitial: return "Interstitial ad";
        case AdKind::Rewarded: return "Rewarded ad";
        case AdKind::AppOpen: return "App open ad";
        case AdKind::Native: return "Native ad";
    }
    // Reached only by a value outside the enumerators, so the caller still gets a printable
    // string.
    return "Ad";
}

// Converts the ad's size in density-independent units to screen pixels. On the 1080-wide screen
// kDensity is 3, so a 320 x 50 banner becomes 960 x 150 with x = 60. A width of zero or less means
// full width, wider sizes are cut to the screen, and a height below 1 counts as 1.
SDL_FRect bannerRectOf(const SimulatedAd::State& ad) {
    float w = ad.size.width <= 0 ? kW : std::min(kW, static_cast<float>(ad.size.width) * kDensity);
    float h = static_cast<float>(std::max(ad.size.height, 1)) * kDensity;
    float y = ad.position == BannerPosition::Top ? 0 : kH - h;
    return {(kW - w) / 2, y, w, h};
}

// Centred text, wrapped at `wrap` pixels when given.
void centredText(platform::Graphics& g, std::string_view text, int px, bool bold, platform::Color color, platform::Vec2 center,
                 int wrap = 0) {
    if (text.empty()) return;
    platform::TextStyle style;
    style.px = px;
    style.bold = bold;
    style.wrapWidth = wrap;
    style.align = platform::TextAlign::Center;
    platform::CachedTexture tex = g.textTexture(text, style);
    // Without a texture there is no size to centre by, so nothing is drawn.
    if (!tex) return;
    float w = static_cast<float>(tex.w), h = static_cast<float>(tex.h);
    g.drawTexture(tex, {center.x - w / 2, center.y - h / 2, w, h}, 0, color);
}

// An id such as "ca-app-pub-3940256099942544/1033173712" reads only on one line: a label
// that is too long puts what comes before its ": " on a line of its own, and the id
// shrinks until it fits `width`, wrapping only if even the smallest size does not.
void oneLineText(platform::Graphics& g, std::string_view text, int px, platform::Color color, platform::Vec2 center, int width) {
    platform::TextStyle style;
    style.align = platform::TextAlign::Center;
    style.px = px;
    platform::CachedTexture whole = g.textTexture(text, style);
    if (whole && whole.w <= width) return centredText(g, text, px, false, color, center);
    if (const size_t colon = text.find(": "); colon != std::string_view::npos) {
        // The two lines move 0.7 of the text size up and down from the centre: at 40 pixels that
        // is 28 each way. The colon stays with the upper line, and the space after it is dropped.
        centredText(g, text.substr(0, colon + 1), px, false, color, {center.x, center.y - px * 0.7f});
        text.remove_prefix(colon + 2);
        center.y += px * 0.7f;
    }
    // From 40 this measures 40, 38 and so on down to 26. If none fits, px ends at 24 unmeasured,
    // which the last call takes as the sign to wrap.
    for (; px > 24; px -= 2) {
        style.px = px;
        if (platform::CachedTexture tex = g.textTexture(text, style); tex && tex.w <= width) break;
    }
    centredText(g, text, px, false, color, center, px > 24 ? 0 : width);
}

void testAdBadge(platform::Graphics& g, const SDL_FRect& r, int px) {
    g.fillRoundedRect(r, r.h * 0.25f, {1.0f, 0.84f, 0.2f});
    centredText(g, "Test ad", px, true, platform::Color::black(), {r.x + r.w / 2, r.y + r.h / 2});
}

// The round button top right: "X" closes, "Skip" leaves before the countdown ends.
void closeButton(platform::Graphics& g, const char* label) {
    const platform::Color ink{0.12f, 0.13f, 0.18f};
    g.fillCircle(kCloseCenter, kCloseRadius + 6, {0, 0, 0, 0.35f});
    g.fillCircle(kCloseCenter, kCloseRadius, platform::Color::white());
    // The second character tells the labels apart: for "X" it is the terminating zero, which gives
    // the large size, while "Skip" needs the smaller one to fit the circle.
    centredText(g, label, label[1] ? 34 : 60, true, ink, kCloseCenter);
}

}  // namespace

// --- input ---------------------------------------------------------------------------------

void AdSimulation::afterInput(platform::Engine& engine) {
    platform::Input& input = engine.input();
    if (onScreen_) handleFullScreenInput(input);
    // handleTapInput runs only when no full-screen ad is up, so banners and native ads beneath one
    // cannot take its taps. onScreen_ is read again here because the line above may just have
    // closed the ad.
    input.setCaptured(onScreen_ != nullptr || handleTapInput(input));
}

void AdSimulation::handleFullScreenInput(platform::Input& input) {
    // The skip button stands where the close button comes.
    const bool closable = fullScreenClosable() || fullScreenSkippable();
    const platform::Vec2 p = input.pointerPosition();
    if (input.rawPointerPressed()) {
        // Whether the button is there is decided at the press: a press made before the ad could be
        // skipped or closed does not count, even if the button appears before the release.
        pressOnClose_ = closable && onClose(p);
        pressOnAd_ = !pressOnClose_ && inside(kCard, p);
    }
    if (input.rawPointerReleased()) {
        // Press and release must both land on the same target, so sliding off the button or the
        // card cancels the tap.
        bool close = pressOnClose_ && onClose(p);
        bool tapAd = pressOnAd_ && inside(kCard, p);
        pressOnClose_ = pressOnAd_ = false;
        if (close) {
            takeOffScreen(true);
            // onScreen_ is null from here on, so neither the click nor the back key below may be
            // handled for this ad.
            return;
        }
        if (tapAd) click(*onScreen_);
    }
    // The phone's back key closes an ad that may be closed.
    if (input.rawBackPressed() && closable) takeOffScreen(true);
}

SimulatedAd::State* AdSimulation::bannerAt(platform::Vec2 screen) const {
    // Backwards, because draw() paints the list in order and the last banner lies on top where two
    // overlap.
    for (auto it = banners_.rbegin(); it != banners_.rend(); ++it)
        if (inside(bannerRectOf(**it), screen)) return *it;
    return nullptr;
}

SimulatedAd::State* AdSimulation::tapAreaAt(platform::Vec2 screen) const {
    // The newest ad first: it is the one drawn last.
    for (auto it = ads_.rbegin(); it != ads_.rend(); ++it) {
        const SimulatedAd::State& ad = **it;
        if (!ad.loaded) continue;
        for (const auto& area : ad.tapAreas)
            if (area.contains && area.contains(screen)) return *it;
    }
    return nullptr;
}

SimulatedAd::State* AdSimulation::tappableAt(platform::Vec2 screen) const {
    SimulatedAd::State* banner = bannerAt(screen);
    // Banners win over native tap areas, since they are drawn above the game's own scene.
    return banner ? banner : tapAreaAt(screen);
}

bool AdSimulation::handleTapInput(platform::Input& input) {
    const platform::Vec2 p = input.pointerPosition();
    if (!tapHoldsPointer_ && input.rawPointerPressed()) {
        pressedAd_ = tappableAt(p);
        // Ownership of the pointer is kept apart from pressedAd_: if the banner is hidden during
        // the press, pressedAd_ becomes null but the rest of the gesture is still withheld from
        // the game.
        tapHoldsPointer_ = pressedAd_ != nullptr;
    }
    if (!tapHoldsPointer_) return false;
    if (!input.rawPointerHeld()) {
        // The release: a tap that stayed on its ad is a click on it.
        if (pressedAd_ && tappableAt(p) == pressedAd_) click(*pressedAd_);
        pressedAd_ = nullptr;
        tapHoldsPointer_ = false;
    }
    // Still true on the release itself, so the game does not see the end of a tap whose start it
    // never got.
    return true;
}

void AdSimulation::removeTapArea(const void* key) {
    // The key is only compared as an address and never dereferenced. The area is removed from
    // every ad that holds it.
    for (SimulatedAd::State* ad : ads_)
        std::erase_if(ad->tapAreas, [key](const SimulatedAd::State::TapArea& a) { return a.key == key; });
}

// --- full-screen ads -----------------------------------------------------------------------

const SimulatedAd* AdSimulation::fullScreenAd() const { return onScreen_ ? onScreen_->owner : nullptr; }

bool AdSimulation::fullScreenClosable() const {
    // The tiny slack absorbs floating-point error, so a clock landing exactly on the countdown
    // counts as finished. A countdown of 0 makes the ad closable at once.
    return onScreen_ && clock() - shownAt_ + 1e-6 >= onScreen_->behaviour().countdownSeconds;
}

bool AdSimulation::fullScreenSkippable() const {
    // Skippable and closable never hold together. With a skip time of 5 and a countdown of 30, the
    // ad is skippable from 5 s up to 30 s and closable from then on.
    if (!onScreen_ || fullScreenClosable()) return false;
    const double skip = onScreen_->behaviour().skipSeconds;
    // A negative skip time means the ad cannot be skipped.
    return skip >= 0 && clock() - shownAt_ + 1e-6 >= skip;
}

bool AdSimulation::closeButtonCenter(platform::Vec2& out) const {
    // On false, `out` is left untouched.
    if (!fullScreenClosable()) return false;
    out = kCloseCenter;
    return true;
}

bool AdSimulation::skipButtonCenter(platform::Vec2& out) const {
    if (!fullScreenSkippable()) return false;
    out = kCloseCenter;
    return true;
}

void AdSimulation::putOnScreen(SimulatedAd::State& ad) {
    onScreen_ = &ad;
    shownAt_ = clock();
    // Clears any press left from before, so a release right after the ad appears cannot close or
    // click it.
    pressOnClose_ = pressOnAd_ = false;
    ad.label = "Placement: " + (ad.placementId.empty() ? std::string("(none)") : ad.placementId);
    // As on a phone: the game goes to the background under the ad.
    engine_.setGameTimeFrozen(true);
    engine_.input().setCaptured(true);
    engine_.setApplicationPaused(true, platform::PauseCause::FullScreenAd);
}

// When closedByPlayer is false, the ad goes without a count, an ending, events or a sound; only
// the game is resumed.
void AdSimulation::takeOffScreen(bool closedByPlayer) {
    SimulatedAd::State* ad = onScreen_;
    if (!ad) return;
    // Cleared before anything else, which also makes a second call do nothing.
    // fullScreenClosable() would now answer false, so the countdown is checked again below from
    // shownAt_.
    onScreen_ = nullptr;
    pressOnClose_ = pressOnAd_ = false;
    if (closedByPlayer) {
        count(*ad, &AdCounts::closes);
        // The reward is earned by watching to the end; a skipped ad earns nothing.
        const bool watched = clock() - shownAt_ + 1e-6 >= ad->behaviour().countdownSeconds;
        ad->ending = !ad->behaviour().reportsCompletion ? AdEnding::Unknown
                     : watched                          ? AdEnding::Completed
                                                        : AdEnding::Skipped;
        // The reward is queued ahead of the close event. It depends on `watched` alone, so a
        // network that does not report completion still grants it.
        if (ad->kind == AdKind::Rewarded && watched) schedule(ad, EventKind::Rewarded, 0);
        schedule(ad, EventKind::Closed, 0);
    }
    engine_.input().setCaptured(false);
    engine_.setGameTimeFrozen(false);
    engine_.setApplicationPaused(false, platform::PauseCause::FullScreenAd);
    if (closedByPlayer) audio(engine_).play("ad_close");
}

// --- banners -------------------------------------------------------------------------------

void AdSimulation::bannerVisibilityChanged(SimulatedAd::State& ad) {
    bool visible = ad.kind == AdKind::Banner && ad.loaded && ad.bannerWanted;
    // Repeated calls without a real change stop here, so each appearance is counted and announced
    // once.
    if (visible == ad.bannerOnScreen) return;
    ad.bannerOnScreen = visible;
    if (!visible) {
        banners_.erase(std::remove(banners_.begin(), banners_.end(), &ad), banners_.end());
        // Otherwise the coming release could be matched against a banner that is no longer shown.
        if (pressedAd_ == &ad) pressedAd_ = nullptr;
        return;
    }
    ad.label = ad.placementId.empty() ? std::string("(no placement id)") : ad.placementId;
    banners_.push_back(&ad);
    count(ad, &AdCounts::shows);
    schedule(&ad, EventKind::BannerShown, 0);
}

bool AdSimulation::bannerRect(platform::Rect& out) const {
    if (banners_.empty()) return false;
    // With several banners up, this reports the one shown last.
    const SDL_FRect r = bannerRectOf(*banners_.back());
    out = {r.x, r.y, r.w, r.h};
    return true;
}

platform::ScreenInsets AdSimulation::heldScreenInsets() const {
    platform::ScreenInsets held;
    for (const SimulatedAd::State* banner : banners_) {
        const SDL_FRect r = bannerRectOf(*banner);
        // Banners at the same edge overlap instead of stacking, so the tallest sets the inset, not
        // the sum. A 150-pixel banner at either edge holds 150.
        if (banner->position == BannerPosition::Top) held.top = std::max(held.top, r.y + r.h);
        else held.bottom = std::max(held.bottom, kH - r.y);
    }
    return held;
}

bool AdSimulation::covers(platform::Vec2 screen) const { return onScreen_ || tappableAt(screen); }

// --- drawing -------------------------------------------------------------------------------

void AdSimulation::draw(platform::Graphics& g, const platform::Camera&) {
    for (const SimulatedAd::State* banner : banners_) drawBanner(g, *banner);
    // After the banners, so that the full-screen ad covers them.
    if (onScreen_) drawFullScreen(g, *onScreen_);
}

void AdSimulation::drawBanner(platform::Graphics& g, const SimulatedAd::State& ad) {
    SDL_FRect r = bannerRectOf(ad);
    g.fillRect(r, networkColor(ad.network));
    g.drawRectOutline(r, 3, {1, 1, 1, 0.6f});
    float badgeH = std::min(r.h - 24, 56.0f);
    testAdBadge(g, {r.x + 18, r.y + (r.h - badgeH) / 2, 170, badgeH}, 30);
    // The badge ends 188 pixels in (18 + 170), and the text is centred in what remains: on a
    // 1080-wide banner at 188 + 446 = 634.
    float textX = r.x + 188 + (r.w - 188) / 2;
    char title[64];
    // A long network name is cut to fit the buffer, terminator included.
    std::snprintf(title, sizeof title, "%s banner", ad.network.c_str());
    centredText(g, title, 40, true, platform::Color::white(), {textX, r.y + r.h * 0.34f});
    centredText(g, ad.label, 28, false, {0.9f, 0.93f, 1.0f}, {textX, r.y + r.h * 0.7f});
}

void AdSimulation::drawFullScreen(platform::Graphics& g, const SimulatedAd::State& ad) {
    const platform::Color backdrop = networkColor(ad.network);
    g.fillRect({0, 0, kW, kH}, backdrop);
    testAdBadge(g, {50, 70, 260, 100}, 50);
    centredText(g, ad.network, 104, true, platform::Color::white(), {kW / 2, 330});

    g.fillRoundedRect(kCard, 40, {0.97f, 0.97f, 0.98f});
    const platform::Color ink{0.12f, 0.13f, 0.18f};
    centredText(g, kindTitle(ad.kind), 76, true, ink, {kW / 2, kCard.y + 150});
    oneLineText(g, ad.label, 40, ink, {kW / 2, kCard.y + 300}, static_cast<int>(kCard.w - 100));
    centredText(g, "This is a test ad of the simulated ad network.", 38, false, {0.35f, 0.37f, 0.45f},
                {kW / 2, kCard.y + 470}, static_cast<int>(kCard.w - 120));
    // Only a picture of a button: handleFullScreenInput takes a tap anywhere on the card as the
    // click.
    g.fillRoundedRect({kCard.x + 160, kCard.y + kCard.h - 210, kCard.w - 320, 120}, 60, backdrop);
    centredText(g, "Learn more", 48, true, platform::Color::white(), {kW / 2, kCard.y + kCard.h - 150});

    const double countdown = ad.behaviour().countdownSeconds;
    const double left = countdown - (clock() - shownAt_);
    char line[64];
    // The same slack as in fullScreenClosable, so the countdown text gives way to the "X" when
    // closing becomes possible.
    if (left > 1e-6) {
        // Adding 0.999 before truncating rounds up: 4.2 s left shows 5, and exactly 5 s also shows
        // 5.
        std::snprintf(line, sizeof line, ad.kind == AdKind::Rewarded ? "Reward in %d s" : "Close in %d s",
                      static_cast<int>(left + 0.999));
        centredText(g, line, 56, true, platform::Color::white(), {kW / 2, 1560});
        // fullScreenSkippable() answers for onScreen_, not for `ad`, hence the check that they are
        // the same.
        if (&ad == onScreen_ && fullScreenSkippable()) closeButton(g, "Skip");
        return;
    }
    if (ad.kind == AdKind::Rewarded) centredText(g, "Reward earned", 56, true, platform::Color::white(), {kW / 2, 1560});
    closeButton(g, "X");
}

}  // namespace sdk
