#pragma once
// The visible side of a rub-away cover that has the shape of what it covers (a pile of
// laundry, a bouquet, a leafy crown). It sits on the object of the level's scratch cover,
// which is kept invisible and only measures the rubbing; the art is made of ordinary
// sprites drawn "visibleOutsideMask", and wherever the finger rubs inside `area` this
// stamps soft reveal masks along the stroke, so the art wears away exactly where the
// cover is rubbed.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/template.h"
#include "platform/core/type_registry.h"

namespace wobble {

class RubAwayArt : public platform::Component {
public:
    platform::TemplatePtr stamp;   // one reveal mask, the size of the cover's brush
    platform::Ref<platform::GameObject> art;  // the drawn cover; once the level hides it, rubbing stamps nothing
    platform::Vec2 area{4, 4};     // world units centred on the object: where rubbing wears the art
    float spacing = 0.12f;         // world units between two stamps of one stroke

    static void describe(platform::TypeBuilder<RubAwayArt>& t);
    void update() override;

    int stampCount() const { return stamps_; }

private:
    bool inside(platform::Vec3 world) const;
    void stampAt(platform::Vec3 world);

    bool stroking_ = false;
    platform::Vec3 last_{};
    int stamps_ = 0;
};

}  // namespace wobble
