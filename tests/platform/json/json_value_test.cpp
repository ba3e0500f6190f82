// The engine's JSON values: built from braces as the library reads them, read without
// throwing, copied deeply, and compared the same whichever document they look into.
#include <gtest/gtest.h>

#include "platform/json/json_nlohmann.h"
#include "platform/json/json_value.h"

namespace {

using platform::Json;
using platform::JsonView;

// Every element must be a pair with a text in front, or the whole stays an array: {{"a", 1}, {2,
// 3}} fails on its second pair and gives a list of two lists. Objects are dumped with sorted keys,
// so "count" comes before "source" although it was given second.
TEST(JsonValue, BracesMakeObjectsOnlyFromPairsThatStartWithAText) {
    struct Case {
        const char* name;
        Json value;
        const char* dumped;
    };
    const Case cases[] = {
        {"pairs", {{"source", nullptr}, {"count", 0}}, R"({"count":0,"source":null})"},
        {"numbers", {1, 2.5, true}, "[1,2.5,true]"},
        {"a pair of numbers", {{1, 2}}, "[[1,2]]"},
        {"mixed pairs", {{"a", 1}, {2, 3}}, R"([["a",1],[2,3]])"},
        {"nested", {{"ads", {{"shows", 3}}}, {"list", Json::array()}}, R"({"ads":{"shows":3},"list":[]})"},
        {"null", nullptr, "null"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.dump(), c.dumped) << c.name;
}

TEST(JsonValue, ReadsOfAnotherKindGiveZeroOrTheFallbackAndCheckedReadsThrow) {
    Json doc = Json::parse(R"({"n": 7, "f": 2.5, "t": "seven", "b": true, "list": [1, "x"]})");
    EXPECT_EQ(doc["n"].get<int>(), 7);
    // Reading a fraction as an integer cuts it off, so 2.5 gives 2.
    EXPECT_EQ(doc["f"].get<int>(), 2);
    EXPECT_EQ(doc["t"].get<int>(), 0);
    EXPECT_EQ(doc["n"].get<std::string>(), "");
    // A missing key reads as null, and looking further into null gives null again, so a long path
    // needs no check at each step.
    EXPECT_EQ(doc["missing"]["deeper"][3].get<int>(), 0);
    EXPECT_TRUE(doc["missing"].is_null());
    EXPECT_EQ(doc.value("t", std::string("none")), "seven");
    EXPECT_EQ(doc.value("n", std::string("none")), "none");
    // The fallback also stands in when the key exists but holds another kind: "t" is a text, so
    // asking for an integer gives 4.
    EXPECT_EQ(doc.value("t", 4), 4);
    EXPECT_TRUE(doc.value("b", false));
    EXPECT_EQ(doc["list"][1].str(), "x");
    EXPECT_EQ(doc["list"][2].get<int>(), 0);
    EXPECT_THROW(doc["t"].getChecked<int>(), platform::JsonTypeError);
    EXPECT_THROW(doc["n"].getChecked<bool>(), platform::JsonTypeError);
    // A checked read still takes an integer where a float is asked for.
    EXPECT_EQ(doc["n"].getChecked<float>(), 7.0f);
    EXPECT_THROW(Json::parse("{\"open\": "), std::runtime_error);
}

TEST(JsonValue, TryParseGivesTheValueOrWhereTheTextGoesWrong) {
    const platform::Result<Json> parsed = Json::tryParse(R"({"n": [1, 2]})");
    ASSERT_TRUE(parsed) << parsed.error().message;
    EXPECT_EQ((*parsed)["n"][1].get<int>(), 2);

    const platform::Result<Json> broken = Json::tryParse("{\"n\":\n [1, }");
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().kind, platform::ErrorKind::BadData);
    EXPECT_EQ(broken.error().message, "not valid JSON: syntax error at line 2, column 6");
}

TEST(JsonValue, CopiesAreDeepAndViewsCompareAcrossDocumentKinds) {
    Json original = {{"a", 1}};
    Json copy = original;
    copy.set("b", 2);
    EXPECT_THROW(copy.push_back(3), platform::JsonTypeError);
    EXPECT_EQ(original.dump(), R"({"a":1})");
    EXPECT_TRUE(copy.contains("b"));
    // A null value becomes an array on its first push_back. From then on its kind is fixed, and
    // set() throws as it would for any array.
    Json list = nullptr;
    list.push_back("x");
    EXPECT_THROW(list.set("k", 1), platform::JsonTypeError);
    EXPECT_EQ(list.dump(), R"(["x"])");

    // A record read keeps the document's order; its values equal the sorted document's.
    nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(R"({"z": [1, 2], "a": "x"})");
    JsonView inOrder = platform::viewOf(ordered);
    ASSERT_EQ(inOrder.items().size(), 2u);
    EXPECT_EQ(inOrder.items()[0].first, "z");
    EXPECT_TRUE(inOrder == Json::parse(R"({"a": "x", "z": [1, 2]})").view());
    // Key order is ignored, but the order inside an array counts.
    EXPECT_FALSE(inOrder == Json::parse(R"({"a": "x", "z": [2, 1]})").view());
    EXPECT_EQ(inOrder["a"], "x");
    EXPECT_EQ(inOrder["z"][1], 2);
}

}  // namespace
