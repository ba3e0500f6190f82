// Hostile documents through the one JSON entry point and every reader that uses it:
// nesting and size limits, and error texts that never repeat the document.
#include "platform/json/json_parse.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/app/settings_store.h"
#include "platform/core/log.h"
#include "platform/core/template.h"
#include "platform/json/json_record.h"
#include "platform/storage/bundle.h"
#include "platform/storage/files.h"
#include "platform/storage/key_value_store.h"
#include "support/failure_of.h"
#include "support/temp_dir.h"
#include "support/text_file.h"
#include "support/zip_builder.h"

namespace {

using testsupport::writeText;

// Wraps inner in depth arrays: nested(3) gives [[[1]]], which counts as three levels because the
// number inside adds none.
std::string nested(std::size_t depth, const std::string& inner = "1") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

// The same for objects: nestedObjects(2) gives {"a":{"a":1}}. The closing braces need no keys, so
// they are added in one go.
std::string nestedObjects(std::size_t depth) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += "{\"a\":";
    return text + "1" + std::string(depth, '}');
}

// The smallest record the reader can fill. visit hands the visitor the key and a reference to the
// field, so the reader writes straight into levelURL.
struct List {
    std::vector<std::string> levelURL;
    template <class V>
    void visit(V& v) {
        v("levelURL", levelURL);
    }
};

// Each limit is tried at its last allowed value and one past it. Texts with a NUL are built with
// an explicit length, since a plain literal would end at the NUL: {"a":1} takes 7 characters, so
// the NUL after it is reported at column 8. Containers count as values too: [1,[2]] holds four
// (two arrays, two numbers) and [1,[2,3]] five.
TEST(JsonParse, DepthAndSizeLimits) {
    struct Case {
        const char* name;
        std::string text;
        platform::JsonLimits limits;
        const char* error;  // null: parses
    } cases[] = {
        {"at the depth limit", nested(64), {}, nullptr},
        {"one past it", nested(65), {}, "too deeply nested: more than the 64 levels allowed"},
        {"objects past it", nestedObjects(65), {}, "too deeply nested"},
        {"100 000 levels", nested(100000), {}, "too deeply nested"},
        {"deep and unclosed", std::string(100000, '['), {}, "too deeply nested"},
        {"own depth limit", nested(3), {.maxDepth = 2}, "too deeply nested: more than the 2 levels allowed"},
        {"at the size limit", "[1,2]", {.maxBytes = 5}, nullptr},
        {"past it", "[1,22]", {.maxBytes = 5}, "too large: 6 bytes, more than the 5 allowed"},
        {"syntax", "{\"a\":\n  tru}", {}, "not valid JSON: syntax error at line 2, column"},
        {"empty", "", {}, "not valid JSON"},
        {"trailing text", "{} x", {}, "not valid JSON"},
        {"a NUL after the value", std::string("{\"a\":1}\0garbage", 15), {}, "not valid JSON: syntax error at line 1, column 8"},
        {"a NUL alone after it", std::string("[1]\0", 4), {}, "not valid JSON: syntax error"},
        {"a NUL inside a text", std::string("[\"a\0b\"]", 7), {}, "not valid JSON: syntax error at line 1, column 4"},
        {"at the value limit", "[1,[2]]", {.maxValues = 4}, nullptr},
        {"past it", "[1,[2,3]]", {.maxValues = 4}, "too many values: more than the 4 allowed"},
        {"empty objects past it", "[{},{},{},{}]", {.maxValues = 4}, "too many values"},
    };
    // The expected error is compared as a prefix, so a row may leave out the tail of the message,
    // such as the exact column.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::Result<nlohmann::json> doc = platform::parseJson(c.text, c.limits);
        if (!c.error) {
            EXPECT_TRUE(doc) << doc.error().message;
            continue;
        }
        // ASSERT rather than EXPECT, because error() is read next and that has meaning only for a
        // failed result.
        ASSERT_FALSE(doc);
        EXPECT_EQ(doc.error().kind, platform::ErrorKind::BadData);
        EXPECT_EQ(doc.error().message.rfind(c.error, 0), 0u) << doc.error().message;
    }
}

TEST(JsonParse, KeepsWhatNlohmannWouldBuild) {
    // Covers each kind of value, an escaped non-ASCII letter, the largest unsigned 64-bit number
    // and a repeated key. The second "a" replaces the value but keeps the first one's place,
    // between "b" and "b2".
    const std::string text = R"({"b":[1,-2,3.5,"x\u00e9",true,null,{}],"a":{"c":[]},"b2":18446744073709551615,"a":2})";
    const auto ours = platform::parseJson<nlohmann::ordered_json>(text);
    ASSERT_TRUE(ours) << ours.error().message;
    EXPECT_EQ(*ours, nlohmann::ordered_json::parse(text));
    EXPECT_EQ(ours->dump(), nlohmann::ordered_json::parse(text).dump()) << "same order, same duplicate rule";
}

// An object with many keys, some repeated, builds as nlohmann builds it (first place,
// last value) in both document kinds; the order-keeping one used to take the square of
// the key count (a 100 000-key answer several seconds).
TEST(JsonParse, ManyKeysKeepTheirOrderAndTheLastValue) {
    constexpr int kKeys = 200000;
    std::string text = "{";
    for (int i = 0; i < kKeys; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    // The loop leaves a comma after its last pair, so these two pairs can follow directly. They
    // repeat the first and the last key, which is why the size below stays at kKeys and not kKeys
    // + 2.
    text += "\"k0\":\"again\",\"k199999\":[true]}";
    auto orderedRead = platform::parseJson<nlohmann::ordered_json>(text);
    auto sortedRead = platform::parseJson(text);
    ASSERT_TRUE(orderedRead) << orderedRead.error().message;
    ASSERT_TRUE(sortedRead) << sortedRead.error().message;
    nlohmann::ordered_json& ordered = *orderedRead;
    const nlohmann::json& sorted = *sortedRead;
    ASSERT_EQ(ordered.size(), std::size_t(kKeys));
    EXPECT_EQ(ordered.begin().key(), "k0");
    EXPECT_EQ(ordered["k0"], "again");
    EXPECT_EQ(std::prev(ordered.end()).key(), "k199999");
    EXPECT_EQ(ordered["k199999"], nlohmann::ordered_json::parse("[true]"));
    EXPECT_EQ(ordered["k5"], 5);
    // Converting to the sorted kind drops the order, so this compares keys and values alone across
    // the two document kinds.
    EXPECT_EQ(nlohmann::json(ordered), sorted);

    // The record reader looks for its fields in such an answer too (case-insensitively).
    List list;
    // Cuts off the closing brace and adds one more pair behind all the others, with a key that
    // matches levelURL only when letter case is ignored.
    const platform::Result<void> read =
        platform::readJsonRecord(text.substr(0, text.size() - 1) + ",\"LEVELurl\":[\"u\"]}", list);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(list.levelURL, std::vector<std::string>{"u"});
}

TEST(JsonParse, ErrorsNeverQuoteTheDocument) {
    // The secret sits right where the parser stops.
    const std::string secret = "s3cr3t-Value";
    // Three ways to stop near the secret: stray text right after its closing quote, the secret
    // standing without quotes where a value should begin, and a later value that breaks the depth
    // limit after the secret was read in full.
    const std::string texts[] = {
        R"({"app_secret": ")" + secret + R"(" oops})",
        R"({"app_secret": )" + secret + "}",
        "{\"app_secret\": \"" + secret + "\", \"x\": " + nested(200) + "}",
    };
    for (const std::string& text : texts) {
        const platform::Result<nlohmann::json> doc = platform::parseJson(text);
        ASSERT_FALSE(doc);
        const std::string& error = doc.error().message;
        EXPECT_EQ(error.find(secret), std::string::npos) << error;
        // The full-text search above would miss a quote that was cut short, so the first few
        // letters are looked for as well.
        EXPECT_EQ(error.find("s3cr"), std::string::npos) << error;
    }
}

TEST(JsonParse, ExcerptsAreShortAndEscaped) {
    EXPECT_EQ(platform::escapedExcerpt("plain"), "plain");
    // The escape character becomes \x1b, which keeps an excerpt from steering a terminal. The
    // backslash itself becomes \x5c, so an escape in the output can't be confused with the same
    // characters in the input.
    EXPECT_EQ(platform::escapedExcerpt("a\x1b[31mb\\", 40), "a\\x1b[31mb\\x5c");
    // The limit counts characters of the input; the dots come on top, so a limit of 10 gives 13
    // characters here.
    EXPECT_EQ(platform::escapedExcerpt(std::string(100, 'x'), 10), std::string(10, 'x') + "...");
}

TEST(JsonRecordErrors, BigValuesAreDescribedBriefly) {
    List out;
    std::string bigArray = "[";
    for (int i = 0; i < 200000; ++i) bigArray += "1,";
    bigArray += "\"x\"]";
    std::string huge(1 << 20, 'y');
    // The quotes turn the million letters into one JSON text, with a raw escape character just
    // before the closing one.
    huge.insert(huge.begin(), '"');
    huge += "\x1b\"";
    // All three must fail with a short message. The 60 arrays and the object around them make 61
    // levels, below parseJson's default of 64, so that value isn't there to test the depth limit.
    for (const std::string& value : {bigArray, huge, nested(60)}) {
        const platform::Result<void> read = platform::readJsonRecord("{\"levelURL\":" + value + "}", out);
        ASSERT_FALSE(read);
        const std::string& error = read.error().message;
        EXPECT_LT(error.size(), 200u) << error.substr(0, 300);
        EXPECT_EQ(error.find('\x1b'), std::string::npos);
    }
    // The error names the element by its index, counted from 0, and shows the value itself when it
    // is short.
    const platform::Result<void> read = platform::readJsonRecord(R"({"levelURL":["a",[1,2]]})", out);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().message, "levelURL[1]: expected a text, got array [1,2]");
}

// Every reader of outside JSON refuses a deep document with a clear message, no crash.
TEST(HostileJson, EveryReaderRefusesDeepDocuments) {
    testsupport::TempDir dir;
    const std::string deep = nested(100000);
    const std::string deepObject = "{\"levelURL\":" + deep + "}";

    List list;
    const platform::Result<void> read = platform::readJsonRecord(deepObject, list);
    ASSERT_FALSE(read);
    EXPECT_NE(read.error().message.find("too deeply nested"), std::string::npos) << read.error().message;

    // The source comes before the reason, so a message tells which level of which pack was
    // refused.
    auto level = platform::parseTemplate("pack.zip:deep", "{\"children\":" + deep + "}");
    ASSERT_FALSE(level);
    EXPECT_EQ(level.error().message.rfind("pack.zip:deep: too deeply nested", 0), 0u) << level.error().message;

    testsupport::ZipBuilder zip;
    // The archive itself is well formed; only the manifest inside it is too deep, so open() has to
    // pass the parser's error on.
    zip.add("manifest.json", "{\"assets\":" + deep + "}");
    ASSERT_TRUE(zip.write(dir.file("deep.zip")));
    auto bundle = platform::Bundle::open(dir.file("deep.zip"));
    ASSERT_FALSE(bundle);
    EXPECT_NE(bundle.error().message.find("manifest.json too deeply nested"), std::string::npos)
        << bundle.error().message;

    writeText(dir.file("settings.json"), "{\"AdsConfig\":{\"x\":" + deep + "}}");
    platform::Settings settings;
    std::string error = testsupport::failureOf(settings.mergeFile(dir.file("settings.json")));
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find("is too deeply nested"), std::string::npos) << error;

    writeText(dir.file("prefs.json"), "{\"Level\":" + deep + "}");
    // The store takes no error back to its caller but logs the damage, so the capture must exist
    // before the store is built.
    platform::log::Capture capture;
    platform::KeyValueStore store(dir.file("prefs.json"));
    // The key stands in the file, but nothing of a damaged file is taken over.
    EXPECT_FALSE(store.hasKey("Level"));
    EXPECT_TRUE(capture.containsPart("is damaged (too deeply nested"));
}

TEST(HostileJson, SettingsParseErrorNeverShowsTheSecret) {
    testsupport::TempDir dir;
    // The text opened on the second line has no closing quote, so the parser stops inside the
    // secret itself.
    writeText(dir.file("s.json"), "{\"levelsURL\": \"http://x\",\n \"app_secret\": \"hunter2-hunter2\n}");
    platform::Settings settings;
    std::string error;
    error = testsupport::failureOf(settings.mergeFile(dir.file("s.json")));
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find("is not valid JSON: syntax error at line 2"), std::string::npos) << error;
    EXPECT_EQ(error.find("hunter"), std::string::npos) << error;
}

// A huge file is refused from its size: none of it is read (a sparse file costs no disk).
TEST(HostileJson, OversizedFilesAreRefusedBeforeReading) {
    testsupport::TempDir dir;
    const std::string big = dir.file("big.json");
    { std::ofstream(big) << "{"; }
    std::filesystem::resize_file(big, 1ull << 30);

    std::vector<std::uint8_t> bytes;
    // The file is 1 GiB and the cap 4 MiB. The checks on size and capacity below show that the
    // refusal came before any buffer was made.
    EXPECT_EQ(platform::readFileCapped(big, 4u << 20, bytes), platform::ReadResult::TooLarge);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(bytes.capacity(), 0u) << "nothing was reserved for it";
    // A missing file and a folder have results of their own, so a caller can tell "nothing there
    // yet" from a file it must refuse.
    EXPECT_EQ(platform::readFileCapped(dir.file("none"), 10, bytes), platform::ReadResult::Missing);
    EXPECT_EQ(platform::readFileCapped(dir.path(), 10, bytes), platform::ReadResult::NotAFile);

    platform::Settings settings;
    std::string error;
    error = testsupport::failureOf(settings.mergeFile(big));
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find("too large to be a settings file"), std::string::npos) << error;

    const std::string prefs = dir.file("prefs.json");
    std::filesystem::copy_file(big, prefs);
    platform::log::Capture capture;
    platform::KeyValueStore store(prefs);
    EXPECT_TRUE(capture.containsPart("is damaged (it is larger than the 1048576 bytes a store may hold)"));
    // The refused file turns up under a second name, so its contents aren't lost when the store
    // goes on without them.
    EXPECT_TRUE(platform::fileExists(prefs + ".corrupt"));
}

}  // namespace
