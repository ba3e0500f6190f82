// The typed tutorial page of the shipped scene: one 16-bit unit every 0.05 s, and the
// continue button together with the unit at half the length.
#include "intro_scene.h"

#include "platform/ui/text_label.h"
#include "support/temp_dir.h"

namespace introtest {
namespace {

TEST(TutorialTyping, ButtonComesWithTheHalfwayUnit) {
    struct Case {
        std::string text;
        double buttonAt;  // seconds after the page shows; negative: never
        std::string typedThen;
    } cases[] = {
        {"0123456789", 0.30, "012345"},
        {"", -1, ""},
        {"ab😀cd", 0.20, "ab😀"},  // six units: the face takes two, shown whole on the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text '" + c.text + "'");
        testsupport::TempDir dir;
        IntroScene s(dir.file("data"), 3);
        ASSERT_NE(s.game, nullptr);
        s.game->Tut1 = c.text;
        const double start = s.engine.time();
        s.game->Tutorial();
        auto* label = s.game->TutText1.get();
        double shownAt = -1;
        std::string typedThen;
        while (s.engine.time() - start < 1.0) {
            const double frameTime = s.engine.time() - start;
            s.engine.step();
            if (shownAt < 0 && s.game->Btn1->activeSelf()) {
                shownAt = frameTime;
                typedThen = label->text();
            }
        }
        EXPECT_EQ(label->text(), c.text);
        if (c.buttonAt < 0) {
            EXPECT_LT(shownAt, 0) << "shown at " << shownAt;
        } else {
            EXPECT_NEAR(shownAt, c.buttonAt, 0.5 / 60);
            EXPECT_EQ(typedThen, c.typedThen);
        }
    }
}

}  // namespace
}  // namespace introtest
