/*
 * Checks that a template's name, tree and errors come out the same whether its text is parsed at
 * once or on first use. Each table row goes through parseTemplate, and that result then serves as
 * the expected value for the deferred template built from the same source and text. A bad text
 * still gives a deferred template; its error comes out of tree().
 */
#include "platform/core/template.h"

#include <gtest/gtest.h>

using platform::ErrorKind;
using platform::parseTemplate;

TEST(TemplateParse, NamesAndErrors) {
    struct Case {
        const char* source;
        const char* text;
        const char* name;   // expected name(), or null when parsing must fail
        const char* error;  // expected start of the error
    };
    // Without a "name" key the name comes from the source: the file name without folder and
    // extension, or the part after the colon. The cut-off text is 18 characters long, so its error
    // is at column 19, one past the end.
    const Case cases[] = {
        {"levels/level01.json", R"({"name":"Level_1","children":[]})", "Level_1", nullptr},
        {"levels/level01.json", R"({"children":[]})", "level01", nullptr},
        {"Wobble3.unity3d:levelA", R"({})", "levelA", nullptr},
        {"levels/level01.json", R"({"name":"Level_1",)", nullptr, "levels/level01.json: not valid JSON: syntax error at line 1, column 19"},
        {"levels/level01.json", "", nullptr, "levels/level01.json: "},
        {"levels/level01.json", R"([{"name":"x"}])", nullptr, "levels/level01.json: the template must be a JSON object"},
        {"levels/level01.json", R"({"name":7})", nullptr, "levels/level01.json: \"name\" must be a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto t = parseTemplate(c.source, c.text);
        if (c.name) {
            ASSERT_TRUE(t) << t.error().message;
            EXPECT_EQ((*t)->name(), c.name);
            EXPECT_EQ((*t)->source, c.source);
        } else {
            ASSERT_FALSE(t);
            EXPECT_EQ(t.error().kind, ErrorKind::BadData);
            // rfind with position 0 can match only at the start, so this is a prefix test.
            EXPECT_EQ(t.error().message.rfind(c.error, 0), 0u) << t.error().message;
        }

        // Read on first use, the same text gives the same tree or the same error, every time.
        auto deferred = platform::deferTemplate(c.source, c.text);
        ASSERT_NE(deferred, nullptr);
        EXPECT_EQ(deferred->source, c.source);
        // The second round asks a template that has already been read once.
        for (int use = 0; use < 2; ++use) {
            platform::Result<const platform::Json*> tree = deferred->tree();
            if (c.name) {
                ASSERT_TRUE(tree) << tree.error().message;
                EXPECT_EQ(**tree, (*t)->root);
                EXPECT_EQ(deferred->name(), c.name);
            } else {
                ASSERT_FALSE(tree);
                EXPECT_EQ(tree.error().message, t.error().message);
                EXPECT_FALSE(deferred->name().empty()) << "named after its source";
            }
        }
    }
}
