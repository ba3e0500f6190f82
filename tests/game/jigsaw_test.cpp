// The shipped jigsaw by touch: the countdown holds the pieces, slots take one piece
// each, and a piece counts by the slot it was last dropped into.
#include "intro_scene.h"

#include <iterator>

#include "platform/ui/text_label.h"
#include "support/temp_dir.h"

namespace introtest {
namespace {

// Exercises the jigsaw's countdown and its drop rules through simulated drags. The fixture picks
// card 0, steps to the frame where the countdown appears and keeps that time as zero for the
// tests. They then run to a chosen moment, drag pieces, and compare where a piece lies (its
// parent) with the slot it remembers (CurrentParent). Those two can differ, and the solved state
// follows the second.
constexpr double kFrame = 1.0 / 60.0;
const std::string kPanel = "Canvas/JigsawPanel";

class Jigsaw : public testing::Test {
protected:
    // The card choice leads to puzzle 0; stops on the frame its countdown shows "3".
    void SetUp() override {
        scene = std::make_unique<IntroScene>(dir.file("data"), 2);
        ASSERT_NE(scene->game, nullptr);
        scene->game->CardClick(0);
        timer = scene->object(kPanel + "/Timer");
        // The 300 step limit turns a countdown that never starts into a failed assertion instead
        // of an endless loop.
        for (int i = 0; i < 300 && !timer->activeInHierarchy(); ++i) {
            // Overwritten on every turn, so the value left after the loop is the time of the very
            // step that showed the timer.
            countdownStart = scene->engine.time();  // of the frame about to run
            scene->engine.step();
        }
        ASSERT_TRUE(timer->activeInHierarchy());
        puzzle = scene->object(kPanel + "/Puzzles/Puzzle0")->getComponent<wobble::PuzzleScript>();
        ASSERT_NE(puzzle, nullptr);
        ASSERT_GE(puzzle->Pieces.size(), 6u);
    }
    // The half frame of slack keeps rounding in the summed frame times from adding or dropping a
    // step. The frame at the given time is next to run, not yet run, and a moment already past
    // steps nothing.
    void runUntil(double sinceCountdown) {
        while (scene->engine.time() - countdownStart < sinceCountdown - kFrame / 2) scene->engine.step();
    }
    GameObject& piece(int i) { return puzzle->Pieces[static_cast<size_t>(i)]->gameObject(); }
    wobble::DragController& drag(int i) { return *puzzle->Pieces[static_cast<size_t>(i)]; }
    GameObject& home(int i) { return *drag(i).ParentObj; }
    bool solvedShown() const {
        return scene->shown(kPanel + "/Next") && scene->shown(kPanel + "/Confetti") && !scene->shown(kPanel + "/Top/Skip");
    }

    testsupport::TempDir dir;
    std::unique_ptr<IntroScene> scene;
    GameObject* timer = nullptr;
    double countdownStart = 0;
    wobble::PuzzleScript* puzzle = nullptr;
};

TEST_F(Jigsaw, CountdownShowsThreeTwoOneGoThenFreesThePieces) {
    struct Change {
        std::string label;  // "" hidden
        double at;
    };
    // Starts with "3" at 0 because SetUp has already run the frame that showed it.
    std::vector<Change> changes{{"3", 0}};
    std::string last = "3";
    double freedAt = -1;
    while (scene->engine.time() - countdownStart < 4.0) {
        const double now = scene->engine.time() - countdownStart;  // the time of the frame stepped
        scene->engine.step();
        std::string shown = timer->activeInHierarchy() ? timer->getComponent<platform::TextLabel>()->text() : "";
        if (shown != last) changes.push_back({last = shown, now});
        // The two flags agree only when all pieces are free or none is; one piece enabled early
        // would make them differ.
        bool anyFree = false, allFree = true;
        for (auto& p : puzzle->Pieces) {
            anyFree = anyFree || p->enabled();
            allFree = allFree && p->enabled();
        }
        EXPECT_EQ(anyFree, allFree) << "the pieces are freed together, at " << now;
        EXPECT_EQ(scene->shown(kPanel + "/Top"), anyFree) << now;
        if (anyFree && freedAt < 0) freedAt = now;
    }
    // Each number shows for 0.6 s with a 0.1 s gap after "3" and "2", but 0.7 s pass between "1"
    // and "GO". The pieces are freed at 3.3, the moment "GO" disappears.
    const Change expected[] = {{"3", 0}, {"", 0.6}, {"2", 0.7}, {"", 1.3}, {"1", 1.4}, {"", 2.0}, {"GO", 2.7}, {"", 3.3}};
    ASSERT_EQ(changes.size(), std::size(expected));
    for (size_t i = 0; i < changes.size(); ++i) {
        EXPECT_EQ(changes[i].label, expected[i].label) << i;
        EXPECT_NEAR(changes[i].at, expected[i].at, kFrame / 2) << "'" << expected[i].label << "'";
    }
    EXPECT_NEAR(freedAt, 3.3, kFrame / 2);
}

TEST_F(Jigsaw, NoPieceMovesUnderTheFingerBeforeGoEnds) {
    // The topmost piece: nothing covers it before or after the scatter.
    const int top = static_cast<int>(puzzle->Pieces.size()) - 1;
    auto tryToDrag = [&](int i) {
        const Vec2 before = IntroScene::centreOf(piece(i));
        Vec2 from;
        EXPECT_TRUE(scene->reachablePoint(piece(i), from));
        scene->drag(from, from + Vec2{-160, 220});
        return IntroScene::centreOf(piece(i)) - before;
    };
    runUntil(2.9);  // "GO" is up; the drag ends before 3.3 s
    EXPECT_EQ(tryToDrag(top), (Vec2{0, 0}));
    // Proves the whole drag fell inside the locked time; had it run past 3.3 s, a piece that
    // stayed put would say nothing about the lock.
    EXPECT_LT(scene->engine.time() - countdownStart, 3.3);
    runUntil(3.3 + 1.1);  // free and landed
    const Vec2 moved = tryToDrag(top);
    // A free piece may trail the finger slightly, hence 12 units of tolerance, while the locked
    // one above must not move at all.
    EXPECT_NEAR(moved.x, -160, 12);
    EXPECT_NEAR(moved.y, 220, 12);
}

TEST_F(Jigsaw, DropOnAnOccupiedSlotIsIgnored) {
    runUntil(3.3 + 1.1);
    scene->layAllAside(*puzzle);
    // Piece 0 goes into the slot of piece 1, which both fills that slot and shows that a wrong
    // placement is accepted without counting as solved.
    scene->dropInto(piece(0), home(1));  // any slot takes any piece
    ASSERT_EQ(piece(0).parent(), &home(1));
    EXPECT_EQ(drag(0).CurrentParent.get(), &home(1));
    EXPECT_FALSE(solvedShown());

    // PanelObj is the parent of a piece that lies in no slot, so it is read before the drag to
    // compare with afterwards.
    GameObject* loose = drag(1).PanelObj.get();
    Vec2 from;
    ASSERT_TRUE(scene->reachablePoint(piece(1), from));
    const Vec2 target = IntroScene::centreOf(home(1));
    const Vec2 before = IntroScene::centreOf(piece(1));
    scene->drag(from, target);
    EXPECT_EQ(piece(1).parent(), loose) << "left lying where it was released";
    EXPECT_EQ(drag(1).CurrentParent.get(), nullptr);
    EXPECT_EQ(home(1).childCount(), 1);
    EXPECT_EQ(piece(0).parent(), &home(1));
    // Behind the finger by at most the drag threshold.
    EXPECT_LT((IntroScene::centreOf(piece(1)) - before - (target - from)).length(), 12.0f);
}

TEST_F(Jigsaw, PieceLiftedFromItsHomeSlotStillCountsAsHome) {
    runUntil(3.3 + 1.1);
    scene->layAllAside(*puzzle);
    scene->dropInto(piece(0), home(0));
    ASSERT_EQ(piece(0).parent(), &home(0));
    Vec2 from;
    ASSERT_TRUE(scene->reachablePoint(piece(0), from));
    scene->drag(from, {540, 1480});  // out to the free area below the board
    ASSERT_EQ(piece(0).parent(), drag(0).PanelObj.get());
    // Lifting the piece changes its parent but leaves CurrentParent on the home slot, and the
    // solved check below relies on that.
    EXPECT_EQ(drag(0).CurrentParent.get(), &home(0));

    ASSERT_TRUE(scene->solve(*puzzle, &piece(0)));
    // An empty home slot shows that piece 0 was not put back while the others were placed, so the
    // puzzle is solved with it lying outside.
    EXPECT_EQ(home(0).childCount(), 0);
    EXPECT_TRUE(solvedShown());
}

}  // namespace
}  // namespace introtest
