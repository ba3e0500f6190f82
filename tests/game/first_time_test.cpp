// "FirstTime" across runs of the shipped scene sharing one data folder: with the screen
// setting 5 the intro shows on the first run only, with 6 on every second run.
#include "intro_scene.h"

#include "platform/ui/button.h"
#include "support/temp_dir.h"

namespace introtest {
namespace {

TEST(FirstTime, IntroRunsBySettingAcrossRuns) {
    struct Case {
        int screenShow;
        std::vector<bool> intro;  // per run
    } cases[] = {{5, {true, false, false}}, {6, {true, false, true, false, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("app_screenShow " + std::to_string(c.screenShow));
        testsupport::TempDir dir;
        std::vector<bool> intro;
        for (size_t run = 0; run < c.intro.size(); ++run) {
            IntroScene s(dir.file("data"), c.screenShow);
            ASSERT_NE(s.game, nullptr);
            intro.push_back(s.panelShown() == 1);
            // The last page's button, as wired in the scene, begins play.
            if (intro.back()) s.game->Btn2->getComponent<platform::Button>()->click();
            s.engine.runFrames(2);
            EXPECT_EQ(s.panelShown(), 0) << "run " << run + 1;
        }
        EXPECT_EQ(intro, c.intro);
    }
}

}  // namespace
}  // namespace introtest
