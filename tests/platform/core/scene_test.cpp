// Scenes and templates as data: settings, references inside the tree, errors that name
// the file, object and field, scene replacement with kept objects.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "support/temp_dir.h"
#include "support/template_text.h"

using namespace platform;
using testsupport::templateFromText;

namespace {

// Has a field for each kind of value the scene data can set: numbers, text, vectors, colours,
// lists, references to objects and components, and templates.
class Wiring : public Component {
public:
    int count = 0;
    float speed = 0;
    std::string text;
    Vec3 offset;
    Color tint;
    std::vector<std::string> names;
    Ref<GameObject> target;
    std::vector<Ref<GameObject>> list;
    Ref<Wiring> peer;
    TemplatePtr stamp;
    // The names given here are the keys accepted in the JSON; another key is an error, as the
    // "cuont" case below shows.
    static void describe(TypeBuilder<Wiring>& t) {
        t.field("count", &Wiring::count)
            .field("speed", &Wiring::speed)
            .field("text", &Wiring::text)
            .field("offset", &Wiring::offset)
            .field("tint", &Wiring::tint)
            .field("names", &Wiring::names)
            .field("target", &Wiring::target)
            .field("list", &Wiring::list)
            .field("peer", &Wiring::peer)
            .field("stamp", &Wiring::stamp);
    }
};
WOBBLE_COMPONENT(Wiring)

void writeFile(const std::string& path, const std::string& text) {
    // The temporary directory starts without scenes/ or templates/, and opening a file does not
    // create its folders.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The stream is a temporary, so the file is written out and closed by the end of this
    // statement, before an engine reads it.
    std::ofstream(path) << text;
}

TEST(SceneData, TemplateSettingsAndReferencesBind) {
    Engine engine;
    GameObject* parent = engine.createObject("LevelParent");
    // The tree is placed under an existing parent, yet its reference paths start at the template's
    // own root: "Tree/Leaf" does not mention LevelParent or level.
    GameObject* root = engine.instantiateOrThrow(templateFromText(R"({
        "name": "level", "tag": "level", "position": [1, 2], "rotation": 30, "scale": 2,
        "components": [{"type": "Wiring", "count": 3, "speed": 1.5, "text": "hi", "offset": [1, 2, 3],
                        "tint": "#FF000080", "names": ["a", "b"], "target": "Tree/Leaf",
                        "list": [".", "Tree"], "peer": "Tree",
                        "stamp": {"name": "stamp", "components": []}}],
        "children": [{"name": "Tree", "active": false,
                      "components": [{"type": "Wiring", "enabled": false, "target": "."}],
                      "children": [{"name": "Leaf"}]}]
    })"), parent);
    auto* w = root->getComponent<Wiring>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(root->parent(), parent);
    EXPECT_EQ(root->tag, "level");
    // The position has two numbers in the data, so z stays 0.
    EXPECT_EQ(root->transform().localPosition(), Vec3(1, 2, 0));
    EXPECT_FLOAT_EQ(root->transform().localRotationZ(), 30);
    EXPECT_EQ(w->count, 3);
    EXPECT_FLOAT_EQ(w->speed, 1.5f);
    EXPECT_EQ(w->text, "hi");
    EXPECT_EQ(w->offset, Vec3(1, 2, 3));
    // The last two hex digits are alpha: 0x80 is 128, and 128/255 is about 0.502.
    EXPECT_NEAR(w->tint.a, 0.5f, 0.01f);
    EXPECT_EQ(w->names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(w->target.get(), root->find("Tree/Leaf"));
    ASSERT_EQ(w->list.size(), 2u);
    EXPECT_EQ(w->list[0].get(), root);
    // A reference to a component is written as the path of its object; the component of the
    // field's type is then taken from there.
    EXPECT_EQ(w->peer.get(), root->child(0)->getComponent<Wiring>());
    ASSERT_TRUE(w->stamp);
    // The inline template is kept as data and not built with the tree around it.
    EXPECT_EQ(w->stamp->root["name"], "stamp");
    EXPECT_FALSE(root->child(0)->activeSelf());
    EXPECT_FALSE(root->child(0)->getComponent<Wiring>()->enabled());
    // The "." stands on Tree but means the root of the template, so paths do not start from the
    // object that holds the component.
    EXPECT_EQ(root->child(0)->getComponent<Wiring>()->target.get(), root);
}

// Each message gives the source, the object's path from the root and the field, in that order. The
// path matters for nested objects: the first case names 'L/A', not just 'A'.
TEST(SceneData, BadDataNamesFileObjectAndField) {
    struct Case {
        const char* json;
        const char* expected;  // part of the message
    } cases[] = {
        {R"({"name":"L","children":[{"name":"A","components":[{"type":"NoSuchThing"}]}]})",
         "levels/test: object 'L/A': field 'components': unknown component 'NoSuchThing'"},
        {R"({"name":"L","components":[{"type":"Wiring","target":"Missing/Path"}]})",
         "levels/test: object 'L': field 'Wiring.target': no object at path 'Missing/Path'"},
        {R"({"name":"L","components":[{"type":"Wiring","count":"three"}]})",
         "levels/test: object 'L': field 'Wiring.count': expected an integer"},
        {R"({"name":"L","components":[{"type":"Wiring","cuont":3}]})",
         "object 'L': field 'Wiring.cuont': unknown field of Wiring"},
        {R"({"name":"L","components":[{"type":"Wiring","peer":"B"}],"children":[{"name":"B"}]})",
         "object 'L': field 'Wiring.peer': object 'L/B' has no such component"},
        {R"({"name":"L","colour":"red"})", "object 'L': field 'colour': unknown key"},
        {R"({"name":"L","components":[{"type":"Wiring","stamp":"templates/none"}]})", "no such template"},
    };
    for (const auto& c : cases) {
        Engine engine;
        log::Capture capture;
        // Quiet does not stop the capture from seeing entries, so the checks below still work.
        log::setQuiet(true);
        auto checked = engine.instantiateChecked(templateFromText(c.json, "levels/test"));
        ASSERT_FALSE(checked) << c.json;
        EXPECT_EQ(checked.error().kind, ErrorKind::BadData);
        EXPECT_NE(checked.error().message.find(c.expected), std::string::npos) << checked.error().message;
        // instantiateChecked hands the error back and logs nothing. instantiate has only null to
        // return, so it logs the same text instead.
        EXPECT_FALSE(capture.containsPart(c.expected)) << "the caller decides what to tell";
        EXPECT_EQ(engine.instantiate(templateFromText(c.json, "levels/test")), nullptr) << c.json;
        log::setQuiet(false);
        EXPECT_TRUE(capture.containsPart(c.expected)) << "logged as an error";
        // Some cases fail only after objects were made, such as a reference that finds no target.
        // Those objects must be gone too, after both calls.
        EXPECT_TRUE(engine.roots().empty()) << "nothing half-built is left behind";
    }
}

TEST(SceneData, SceneLoadReplacesSceneAndKeepsKeptObjects) {
    testsupport::TempDir dir;
    // Shell refers to Other, a separate root object: in a scene, paths start from the scene's top
    // level.
    writeFile(dir.file("scenes/First.json"), R"({"name":"First","objects":[
        {"name":"Shell","components":[{"type":"Wiring","target":"Other"}]},{"name":"Other"}]})");
    writeFile(dir.file("scenes/Second.json"), R"({"name":"Second","objects":[{"name":"Game"}]})");
    // The text breaks off inside the list of objects, so it cannot be parsed.
    writeFile(dir.file("scenes/Broken.json"), R"({"name":"Broken","objects":[{"name":"X",)");
    EngineOptions options;
    // Scenes are named without folder or ending: "First" is read from scenes/First.json under this
    // root.
    options.assetsRoot = dir.path();
    Engine engine(options);
    ASSERT_TRUE(engine.loadSceneNow("First"));
    GameObject* shell = engine.findByPath("Shell");
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->getComponent<Wiring>()->target.get(), engine.findByPath("Other"));
    // From here on Shell outlives a change of scene, so the plain pointer stays valid for the
    // check after the next load.
    engine.dontDestroyOnLoad(shell);
    // Taken before the load, as a Ref can still be asked after its object is deleted.
    Ref<GameObject> other(engine.findByPath("Other"));

    // Only asks for the change; the old objects live on until the step below carries it out.
    engine.loadScene("Second");
    EXPECT_NE(engine.findByPath("Other"), nullptr);  // not before the next frame
    engine.step();
    EXPECT_EQ(engine.activeSceneName(), "Second");
    EXPECT_FALSE(other);
    EXPECT_NE(engine.findByPath("Shell"), nullptr);
    EXPECT_NE(engine.findByPath("Game"), nullptr);
    // Keeping Shell does not keep what it refers to. The reference reads as empty rather than
    // pointing at a deleted object.
    EXPECT_FALSE(shell->getComponent<Wiring>()->target);  // its target went with the old scene

    log::setQuiet(true);
    // Both failures, unreadable text and no file at all, must be found before the old scene is
    // taken down, or Game would be lost.
    EXPECT_FALSE(engine.loadSceneNow("Broken"));
    Result<void> missing = engine.loadSceneNow("Missing");
    log::setQuiet(false);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, ErrorKind::Io);
    // The message names the file that was looked for, not only the scene.
    EXPECT_NE(missing.error().message.find("scenes/Missing.json"), std::string::npos);
    EXPECT_NE(engine.findByPath("Game"), nullptr) << "a bad scene file leaves the running scene alone";

    auto load = engine.loadSceneAsync("First");
    // One frame is not enough for the load to finish, and until it does the old scene stays whole.
    engine.step();
    EXPECT_FALSE(load->isDone);
    EXPECT_NE(engine.findByPath("Game"), nullptr);
    // Two more frames complete it: isDone turns true and the objects have been exchanged.
    engine.runFrames(2);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(engine.findByPath("Game"), nullptr);
    EXPECT_NE(engine.findByPath("Other"), nullptr);
}

TEST(SceneData, IncludedTreesJoinTheSceneWithTheirReferences) {
    testsupport::TempDir dir;
    writeFile(dir.file("templates/panel.json"), R"({"name":"Panel","active":false,
        "components":[{"type":"Wiring","target":"Button"}],"children":[{"name":"Button"}]})");
    // This template includes itself, so only a limit on nesting can end the reading.
    writeFile(dir.file("templates/loop.json"), R"({"include":"templates/loop"})");
    // The including node has keys of its own beside "include". They win over the part's: the name
    // Hint replaces Panel and active becomes true. Its children are added to the part's.
    writeFile(dir.file("scenes/Main.json"), R"({"name":"Main","objects":[
        {"name":"Game","components":[{"type":"Wiring","target":"Game/Hint/Button"}],
         "children":[{"include":"templates/panel","name":"Hint","active":true,"children":[{"name":"Extra"}]}]}]})");
    writeFile(dir.file("scenes/Loop.json"), R"({"name":"Loop","objects":[{"include":"templates/loop"}]})");
    EngineOptions options;
    options.assetsRoot = dir.path();
    Engine engine(options);
    ASSERT_TRUE(engine.loadSceneNow("Main"));
    GameObject* hint = engine.findByPath("Game/Hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->activeSelf());
    // One child, Button, comes from the part and one, Extra, from the including node.
    EXPECT_EQ(hint->childCount(), 2);
    // Inside the part, "Button" is still looked up from the part's own root, though that now sits
    // at Game/Hint. Game's reference, written in the scene, uses the full path from the scene's
    // top and reaches the same object.
    EXPECT_EQ(hint->getComponent<Wiring>()->target.get(), hint->find("Button"));
    EXPECT_EQ(engine.findByPath("Game")->getComponent<Wiring>()->target.get(), hint->find("Button"));
    log::setQuiet(true);
    Result<void> loop = engine.loadSceneNow("Loop");
    log::setQuiet(false);
    ASSERT_FALSE(loop);
    EXPECT_NE(loop.error().message.find("nest too deep"), std::string::npos) << loop.error().message;
}

// A scene names templates it copies later (the game scene names every level): they are
// read with the scene and parsed when first copied, so a broken one fails there, by name.
TEST(SceneData, NamedTemplatesAreParsedWhenFirstCopied) {
    testsupport::TempDir dir;
    writeFile(dir.file("levels/good.json"), R"({"name":"Good","children":[{"name":"Leaf"}]})");
    // Cut short on purpose; the scene that names it must still load.
    writeFile(dir.file("levels/broken.json"), R"({"name":"Broken",)");
    writeFile(dir.file("scenes/Main.json"), R"({"name":"Main","objects":[
        {"name":"Game","components":[{"type":"Wiring","stamp":"levels/good"}]},
        {"name":"Other","components":[{"type":"Wiring","stamp":"levels/broken"}]}]})");
    EngineOptions options;
    options.assetsRoot = dir.path();
    Engine engine(options);
    Result<void> loaded = engine.loadSceneNow("Main");
    ASSERT_TRUE(loaded) << loaded.error().message;
    TemplatePtr good = engine.findByPath("Game")->getComponent<Wiring>()->stamp;
    TemplatePtr broken = engine.findByPath("Other")->getComponent<Wiring>()->stamp;
    // Both pointers are set, so a pointer that is not null says nothing about whether its text can
    // be parsed.
    ASSERT_TRUE(good && broken);

    GameObject* copy = engine.instantiate(*good);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Good");
    EXPECT_NE(copy->find("Leaf"), nullptr);
    EXPECT_EQ(good->name(), "Good");

    log::Capture capture;
    log::setQuiet(true);
    auto checked = engine.instantiateChecked(*broken);
    ASSERT_FALSE(checked);
    // rfind with position 0 can match only at the start, so the message must begin with the
    // template's name.
    EXPECT_EQ(checked.error().message.rfind("levels/broken: not valid JSON", 0), 0u) << checked.error().message;
    // This call puts the entry in the log that the capture is asked for below.
    EXPECT_EQ(engine.instantiate(*broken), nullptr);
    log::setQuiet(false);
    EXPECT_TRUE(capture.containsPart("levels/broken: not valid JSON")) << "logged as an error";
    // There is no tree to take a name from, so the last part of the source is used.
    EXPECT_EQ(broken->name(), "broken");
    auto again = engine.loadTemplate("levels/broken");
    ASSERT_TRUE(again) << "a named template is read now and parsed when copied";
    // Compares pointers: the scene's field and a later load share one template object, even though
    // its text is broken.
    EXPECT_EQ(*again, broken) << "read once";
}

// A template, a pack's among them, can include the game's own parts and nothing else:
// no file outside them is ever opened, so none of its keys reach an error or the log.
TEST(SceneData, IncludesStayInsideTheBuiltInParts) {
    testsupport::TempDir dir;
    writeFile(dir.file("assets/templates/panel.json"), R"({"name":"Panel"})");
    writeFile(dir.file("assets/levels/level01.json"), R"({"name":"L1"})");
    // Lies beside the assets folder, just where the paths that climb out lead. It really exists,
    // so a refusal cannot be mistaken for a missing file.
    writeFile(dir.file("private.json"), R"({"PRIVATE_KEY_abc":1})");
    EngineOptions options;
    options.assetsRoot = dir.file("assets");
    Engine engine(options);
    // The second case begins with templates/ as demanded, but from assets/templates two steps up
    // reach the folder holding private.json, so the start of the name alone does not decide. The
    // last case shows that the rule on templates/ is for includes: a template field may name a
    // level, though it may not climb out either.
    struct Case {
        const char* node;
        const char* error;  // null: builds
    } cases[] = {
        {R"({"include":"templates/panel"})", nullptr},
        {R"({"include":"templates/../../private"})", "the include's name climbs out"},
        {R"({"include":"../private"})", "an include must name a part in templates/"},
        {R"({"include":"levels/level01"})", "an include must name a part in templates/"},
        {R"({"include":"/etc/passwd"})", "an include must name a part in templates/"},
        {R"({"components":[{"type":"Wiring","stamp":"../private"}]})", "climbs out"},
        {R"({"components":[{"type":"Wiring","stamp":"levels/level01"}]})", nullptr},
    };
    for (const Case& c : cases) {
        // Adds the node to the report of a failed check, as the cases differ only in their text.
        SCOPED_TRACE(c.node);
        log::Capture capture;
        log::setQuiet(true);
        auto built = engine.instantiateChecked(templateFromText(c.node));
        log::setQuiet(false);
        if (!c.error) {
            EXPECT_TRUE(built) << built.error().message;
            continue;
        }
        ASSERT_FALSE(built);
        EXPECT_NE(built.error().message.find(c.error), std::string::npos) << built.error().message;
        // The key stands for the file's contents: had they been parsed and complained about, it
        // could turn up in the log.
        EXPECT_FALSE(capture.containsPart("PRIVATE_KEY"));
    }
}

// Object trees are built with a bounded depth, whatever the data: a deep tree made in
// code (no parser limit on the way) is refused with a message, not a stack overflow.
TEST(SceneData, DeepObjectTreesAreRefused) {
    // Makes depth + 1 objects, one inside the other. The loop moves a pointer down to the newest
    // child, so making the tree needs no recursion here.
    auto chain = [](int depth) {
        Template t;
        t.source = "pack.zip:deep";
        t.root = {{"name", "n"}};
        nlohmann::json* at = &t.root;
        for (int i = 0; i < depth; ++i) {
            (*at)["children"] = nlohmann::json::array();
            (*at)["children"].push_back({{"name", "n"}});
            // The pointer stays good: its array gets only this one element, and later rounds
            // change just what lies inside it.
            at = &(*at)["children"][0];
        }
        return t;
    };
    Engine engine;
    // 61 nested objects, close under the limit of 64, must still build.
    auto shallow = engine.buildOffScene(chain(60));
    EXPECT_TRUE(shallow) << shallow.error().message;
    auto deep = engine.buildOffScene(chain(20000));
    ASSERT_FALSE(deep);
    const std::string& error = deep.error().message;
    EXPECT_NE(error.find("objects nest deeper than 64 levels"), std::string::npos) << error;
    // The message starts with the template's source, so the player's log tells which pack is at
    // fault.
    EXPECT_EQ(error.rfind("pack.zip:deep: ", 0), 0u) << error;
}

}  // namespace
