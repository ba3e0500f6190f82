#include "shell/loading_manager.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/engine.h"
#include "platform/core/type_registry.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"

namespace wobble {

namespace {
constexpr float kFillSeconds = 5.0f;
const char* const kGameScene = "Wobble";
}  // namespace

void LoadingManager::describe(platform::TypeBuilder<LoadingManager>& t) {
    t.field("LoadingImage", &LoadingManager::LoadingImage).field("LoadingText", &LoadingManager::LoadingText);
}

void LoadingManager::update() {
    t += engine().deltaTime() / kFillSeconds;
    platform::UiImage* image = LoadingImage.get();
    if (!image) return;
    // The fill read here is the one set last frame, so the text may pass 100 by one step.
    if (image->fillAmount() < 1.0f) {
        int percent = static_cast<int>(t * 100.0f);
        platform::TextLabel* label = LoadingText.get();
        // The number moves every few frames; the label is laid out again only then.
        if (label && percent != shownPercent_) {
            shownPercent_ = percent;
            char text[32];
            std::snprintf(text, sizeof text, "Loading... %d%%", percent);
            label->setText(text);
        }
        image->setFillAmount(std::clamp(t, 0.0f, 1.0f));
    } else if (!isSceneLoaded) {
        isSceneLoaded = true;
        engine().loadSceneAsync(kGameScene);
    }
}

}  // namespace wobble
