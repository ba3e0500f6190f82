/*
 * Binds the level controllers and their helper components to string names in the type registry
 * passed in. The function keeps no state of its own: the result of the calls lives in that
 * registry, so it must run once for each registry that is to know these names.
 */
#include "levels/level_components.h"

#include "levels/circle_script.h"
#include "levels/drag_levels.h"
#include "levels/eraser_script.h"
#include "levels/line_levels.h"
#include "levels/rub_away_art.h"
#include "levels/scratch_levels.h"
#include "levels/tap_levels.h"
#include "platform/core/type_registry.h"

namespace wobble {

void registerLevelComponents(platform::TypeRegistry& registry) {
    registry.add<CircleScript>("CircleScript");
    registry.add<Moveobject_Level_5>("Moveobject_Level_5");
    registry.add<Level_23>("Level_23");
    registry.add<Level_24>("Level_24");
    registry.add<Level_25>("Level_25");
    // The registered name is the string, and here its spelling differs from the class name.
    // Changing the string to match the class would change the name the type is found under.
    registry.add<Level_25_Dummy_Object>("Level_25_Dummny_Object");
    registry.add<Level_29>("Level_29");
    // Level_30, Level_32 and Level_34 share the behaviour of `SwapOneForTwo` and differ only in
    // the field names they describe, so they are registered separately while their base is not.
    registry.add<Level_30>("Level_30");
    registry.add<Level_31>("Level_31");
    registry.add<Level_32>("Level_32");
    registry.add<Level_33>("Level_33");
    registry.add<Level_34>("Level_34");
    registry.add<Level_36>("Level_36");
    // Not a base of Moveobject_Level_5 despite the name: this one derives straight from Component
    // and has none of the snap-back rules of `DragToTarget`.
    registry.add<Moveobject>("Moveobject");
    registry.add<SnapBackReaction>("SnapBackReaction");
    registry.add<FittedPart>("FittedPart");
    registry.add<TetherLine>("TetherLine");
    registry.add<TakenFromHintButton>("TakenFromHintButton");
    registry.add<EraserScript>("EraserScript");
    registry.add<Level_17>("Level_17");
    registry.add<Level_18>("Level_18");
    registry.add<Level_26>("Level_26");
    registry.add<Level_28>("Level_28");
    registry.add<KeptStroke>("KeptStroke");
    registry.add<Level_16>("Level_16");
    registry.add<RubAwayArt>("RubAwayArt");
    registry.add<Scratch>("Scratch");
    registry.add<Scratch_Level_2>("Scratch_Level_2");
    registry.add<Scratch_Level_4>("Scratch_Level_4");
    registry.add<Scratch_Level_6>("Scratch_Level_6");
    registry.add<Scratch_Level_7>("Scratch_Level_7");
    registry.add<Scratch_Level_9>("Scratch_Level_9");
    registry.add<Scratch_Level_12>("Scratch_Level_12");
    registry.add<Scratch_Level_14>("Scratch_Level_14");
    registry.add<Level_19>("Level_19");
    registry.add<Level_20>("Level_20");
    registry.add<Level_21>("Level_21");
    registry.add<Level_22>("Level_22");
    registry.add<Level_27>("Level_27");
    registry.add<Level_35>("Level_35");
    registry.add<Level_8>("Level_8");
    registry.add<Level_10>("Level_10");
    registry.add<Level_11>("Level_11");
    registry.add<Level_13>("Level_13");
    registry.add<Level_3>("Level_3");
    registry.add<Level_15>("Level_15");
}

}  // namespace wobble
