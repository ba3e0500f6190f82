// The game controller's intro half: card choice, the shine on the chosen card, the
// jigsaw panel and the typed tutorial pages, each path ending in StartGame.
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "config/config_record.h"
#include "game/game_script.h"
#include "platform/anim/animator.h"
#include "platform/anim/tween.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"

namespace wobble {

using platform::Routine;

namespace {

// The guide screens' interstitial, paced on its own slot.
void guideInterstitial(const platform::Engine& engine) {
    if (AdsManager* ads = AdsManager::instanceIn(engine)) ads->InterstitialAdsShow(true, 2);
}

// The text as the typing counts it, one entry per 16-bit unit: a character beyond the
// basic plane takes two units, the second adding nothing, so a whole character appears
// at once while the timing stays one unit per step.
std::vector<std::string> typingUnits(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        // Text cut off inside a character yields just the bytes that are left, and an unexpected
        // lead byte counts as one, so each round moves on by at least one byte.
        if (i + length > text.size()) length = text.size() - i;
        out.push_back(text.substr(i, length));
        // An ASCII letter followed by a four-byte character gives three entries: the letter, the
        // character and an empty one.
        if (length == 4) out.emplace_back();
        i += length;
    }
    return out;
}

platform::GameObject* tutorialPage(const std::vector<GameScript::ObjectRef>& panels, int page) {
    // The pages are children of the fourth panel, the one Tutorial shows; with fewer panels there
    // are no pages and the callers skip them.
    if (panels.size() < 4 || !panels[3]) return nullptr;
    return panels[3]->child(page);
}

}  // namespace

void GameScript::CardClick(int card) {
    if (card < 0 || card >= static_cast<int>(AllCards.size())) return;
    GirlNumber = card;
    setShown(CardPointer, false);
    if (platform::GameObject* chosen = AllCards[static_cast<size_t>(card)].get())
        if (auto* animation = chosen->getComponent<platform::Animator>()) animation->setEnabled(true);
    // One choice per scene: no card answers a second press.
    for (const ObjectRef& each : AllCards)
        if (platform::GameObject* o = each.get())
            if (auto* button = o->getComponent<platform::Button>()) button->interactable = false;
    if (card < static_cast<int>(GirlSprites.size())) {
        const std::string& picture = GirlSprites[static_cast<size_t>(card)];
        // The jigsaw's preview, the tutorial and the question card all show the chosen friend.
        for (const Ref<platform::UiImage>& each : GirlImage)
            if (platform::UiImage* image = each.get()) image->setPictureName(picture);
    }
    startRoutine(GetShine());
}

Routine GameScript::GetShine() {
    co_await platform::WaitSeconds{1.0f};
    if (platform::GameObject* shine = ShineObj.get()) {
        shine->setActive(true);
        platform::audio(engine()).play("shine");
        if (GirlNumber < static_cast<int>(AllCards.size()))
            if (platform::GameObject* card = AllCards[static_cast<size_t>(GirlNumber)].get())
                shine->transform().setPosition(card->transform().position());
    }
    co_await platform::WaitSeconds{1.0f};
    hideAllPanels();
    showPanel(2);
    if (currentConfig(engine()).app_screenShow >= 2) {
        if (!AllPuzzles.empty()) setShown(AllPuzzles[0], false);
        if (GirlNumber < static_cast<int>(AllPuzzles.size())) setShown(AllPuzzles[static_cast<size_t>(GirlNumber)], true);
        guideInterstitial(engine());
    } else {
        StartGame();
    }
}

void GameScript::Tutorial() {
    if (currentConfig(engine()).app_screenShow < 3) {
        StartGame();
        return;
    }
    hideAllPanels();
    showPanel(3);
    if (platform::GameObject* page = tutorialPage(AllPanels, 0)) page->setActive(true);
    startRoutine(TextAnim(Box1, TutText1, Tut1, Btn1));
    guideInterstitial(engine());
}

void GameScript::ContinueBtn() {
    if (currentConfig(engine()).app_screenShow > 3) {
        if (platform::GameObject* page = tutorialPage(AllPanels, 0)) page->setActive(false);
        if (platform::GameObject* page = tutorialPage(AllPanels, 1)) page->setActive(true);
        startRoutine(TextAnim(Box2, TutText2, Tut2, Btn2));
        guideInterstitial(engine());
    } else {
        guideInterstitial(engine());
        StartGame();
    }
}

Routine GameScript::TextAnim(ObjectRef Box, Ref<platform::TextLabel> text, std::string hint, ObjectRef Btn) {
    if (!Btn) co_await platform::WaitSeconds{0.2f};
    setShown(Box, true);
    const std::vector<std::string> letters = typingUnits(hint);
    if (platform::TextLabel* label = text.get()) label->setText("");
    if (platform::GameObject* box = Box.get(); box && box->childCount() > 0) {
        platform::GameObject& graphic = *box->child(0);
        graphic.transform().setLocalScale({0, 0, 0});
        platform::tween::scaleTo(graphic, {1, 1, 1}, 1.0f);
    }
    const size_t half = letters.size() / 2;
    for (size_t i = 0; i < letters.size(); ++i) {
        co_await platform::WaitSeconds{0.05f};
        if (platform::TextLabel* label = text.get()) label->setText(label->text() + letters[i]);
        platform::audio(engine()).hold("typing");
        if (i == half && Btn) setShown(Btn, true);
    }
}

}  // namespace wobble
