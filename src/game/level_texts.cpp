/*
 * Tells the renderer which texts a coming level will show, so they can be prepared ahead.
 * prepareLevelTexts reads the LevelScript entry in the template's root components, picks the badge
 * for its option, and hands over a callback. When run, the callback turns the question line, the
 * level number and the badge's labels into text needs.
 */
#include "game/level_texts.h"

#include <string>

#include "platform/render/render_system.h"
#include "platform/ui/label_texts.h"

namespace wobble {
namespace {

// The badge's labels as they stand (the badge itself is hidden until its level shows it).
void addBadgeTexts(platform::RenderSystem& renderer, const platform::GameObject& object, bool root,
                   std::vector<platform::TextNeed>& out) {
    // An inactive child drops out with its whole subtree; the root is let through because the
    // badge may still be hidden at this point.
    if (!root && !object.activeSelf()) return;
    for (auto& c : object.components()) {
        auto* label = dynamic_cast<platform::TextLabel*>(c.get());
        if (!label || !label->enabled()) continue;
        for (auto& need : platform::labelTexts(*label, renderer, label->text())) out.push_back(std::move(need));
    }
    for (int i = 0; i < object.childCount(); ++i) addBadgeTexts(renderer, *object.child(i), false, out);
}

}  // namespace

void prepareLevelTexts(platform::RenderSystem& renderer, const platform::Template& level, int index,
                       const LevelTextLabels& labels) {
    auto tree = level.tree();
    if (!tree) return;
    platform::JsonView descriptor;
    for (platform::JsonView component : (*tree)->view()["components"])
        if (component.is_object() && component["type"].str() == "LevelScript") descriptor = component;
    // A missing OptionNo reads as 0 and so picks the first badge; an option outside the list
    // leaves the badge empty.
    const int option = descriptor.value("OptionNo", 0);
    platform::Ref<platform::GameObject> badge;
    // The callback runs later, so it holds Refs to the labels and badge and tests each before use.
    // Index 0 gives "Level 1".
    if (labels.options && option >= 0 && option < static_cast<int>(labels.options->size()))
        badge = (*labels.options)[static_cast<std::size_t>(option)];
    // Laid out when a frame is next drawn: a run that draws nothing never measures them.
    renderer.alsoPrepareTexts([&renderer, question = platform::Ref<platform::TextLabel>(labels.question),
                               number = platform::Ref<platform::TextLabel>(labels.number), badge,
                               line = descriptor.value("firstStartString", ""),
                               levelNumber = "Level " + std::to_string(index + 1)] {
        std::vector<platform::TextNeed> needs;
        auto add = [&](platform::TextLabel* label, std::string_view text) {
            if (!label) return;
            for (auto& need : platform::labelTexts(*label, renderer, text)) needs.push_back(std::move(need));
        };
        add(question.get(), line);
        add(number.get(), levelNumber);
        if (platform::GameObject* shown = badge.get()) addBadgeTexts(renderer, *shown, true, needs);
        return needs;
    });
}

}  // namespace wobble
