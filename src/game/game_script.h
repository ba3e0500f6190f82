#pragma once
// The game controller of the game scene "Wobble": the level list, the start decision,
// the current level copy, completion, hints and the step to the next level; the intro
// screens (card choice, shine, jigsaw, typed tutorial pages) lead into play.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/core/template.h"

namespace platform {
class TextLabel;
class UiImage;
class RawImage;
}  // namespace platform

namespace wobble {

class GameScript : public platform::Component {
public:
    template <class T>
    using Ref = platform::Ref<T>;
    using ObjectRef = platform::Ref<platform::GameObject>;

    std::vector<platform::TemplatePtr> Levels;
    ObjectRef BrainObj;
    ObjectRef BG;
    ObjectRef Box1, Box2, Btn1, Btn2;
    Ref<platform::TextLabel> TutText1, TutText2;
    std::string Tut1, Tut2;
    ObjectRef gameComplete;
    ObjectRef ShineObj;
    ObjectRef CardPointer;  // the hand inviting a tap on a card; its job ends with the choice
    std::vector<ObjectRef> AllCards;
    std::vector<ObjectRef> AllPanels;
    std::vector<ObjectRef> AllPuzzles;
    std::vector<Ref<platform::UiImage>> GirlImage;
    std::vector<std::string> GirlSprites;  // picture names, one per card
    ObjectRef EaraserObj;
    ObjectRef HintIcon;  // the bulb on the Hint button; a level may take it (level 31)
    int lvl = 0;
    ObjectRef currentObject;
    Ref<platform::RawImage> AdsImage;
    Ref<platform::TextLabel> BodyText, HeadText, StoreText;

    // The engine's game controller: the one woken last.
    static GameScript* instanceIn(const platform::Engine& engine);

    static void describe(platform::TypeBuilder<GameScript>& t);

    void awake() override;
    void start() override;

    // Play.
    void StartGame();
    void NextLevl();
    void HintClickAction();
    platform::Routine Wait_Level_Completed_Panel();
    // The moment a level is solved, before its wait for the panel: what only helped the
    // player (the hint, its dimmed backdrop, props that did their job) leaves the picture.
    void levelSolved();
    void leveComplete();
    // The stored "Level" after a next-level step, for the counter bound `maxLevels`.
    static int nextStoredLevel(int stored, int maxLevels);
    platform::GameObject* hintIcon() const { return HintIcon.get(); }
    // A maker's preview (--level-file): play `levels` instead of the list, from the first
    // (or the one --level names), in place of whatever is on screen; none leaves it empty.
    void playOnly(std::vector<platform::TemplatePtr> levels);
    bool previewing() const;

    // Intro screens.
    void CardClick(int card);
    void Tutorial();
    void ContinueBtn();

private:
    platform::Routine StartGameEn();
    void createCurrentLevel();
    void goToStartLevel();
    bool showLevelAt(int index);
    bool ShowScreens();
    platform::Routine GetShine();
    platform::Routine TextAnim(ObjectRef Box, Ref<platform::TextLabel> text, std::string hint, ObjectRef Btn);

    // Panels of AllPanels by role; every shown panel goes into the run report.
    void hideAllPanels();
    // A level's pictures are rasterised while the screen before it is up.
    void prepareLevel(int index);
    const platform::Template* preparedLevel_ = nullptr;
    void showPanel(int index);

    ObjectRef UI;
    ObjectRef levelParent;
    std::vector<ObjectRef> AllSelectedOptions;
    Ref<platform::TextLabel> FirstTxt;
    Ref<platform::TextLabel> LastTxt;
    Ref<platform::TextLabel> LevelTxt;  // the level's number on the question card
    int GirlNumber = 0;
};

// The seams through which the shell's pack loader and the native ad panel reach the game.
void fillGameHooks(platform::Engine& engine);

}  // namespace wobble
