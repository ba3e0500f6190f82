/*
 * Pins down how JSON text becomes a record and back. A record lists its fields in visit(), and
 * reader and writer both walk that list, so field names, lookup and output order come from one
 * place. The main table reads each text into a record that already holds values, which shows what
 * a read changes and what it leaves alone; a failed read must change nothing. Where the text
 * parses and key order doesn't matter, the same row is read again from a parsed document and must
 * give the same record and error.
 */
#include "platform/json/json_nlohmann.h"
#include "platform/json/json_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/failure_of.h"

using platform::readJsonRecord;
using platform::writeJsonRecord;

namespace {

// The defaults are visible on purpose: a record made anew by a read has x 5 and label "n" wherever
// the JSON names no value for them.
struct Nested {
    int x = 5;
    std::string label = "n";
    template <class V> void visit(V& v) { v("x", x); v("label", label); }
    bool operator==(const Nested&) const = default;
};

// One field for each kind the reader handles: plain values, lists, a list of records, a nested
// record and optional ones. The order in visit() is also the order in which they are written.
struct Sample {
    int a = 1;
    std::string s = "x";
    bool b = false;
    float f = 0;
    double d = 0;
    std::vector<std::string> list;
    std::vector<int> numbers;
    std::vector<Nested> items;
    Nested n;
    std::optional<Nested> maybe;
    std::optional<std::string> note;
    template <class V> void visit(V& v) {
        v("a", a); v("s", s); v("b", b); v("f", f); v("d", d); v("list", list); v("numbers", numbers);
        v("items", items); v("n", n); v("maybe", maybe); v("note", note);
    }
    // Compares member by member, floats included and without tolerance, so the table uses values
    // such as 0.5 and 2.25 that binary floating point holds exactly.
    bool operator==(const Sample&) const = default;
};

// Two fields whose names differ only in letter case.
struct Twins {
    int mode = 0;
    int Mode = 0;
    template <class V> void visit(V& v) { v("mode", mode); v("Mode", Mode); }
};

// What every read starts from: not the defaults, so that "unchanged" is visible.
Sample before() {
    Sample r;
    r.a = 42;
    r.s = "kept";
    r.list = {"old"};
    r.n.x = 9;
    r.maybe = Nested{};
    r.note = "old note";
    return r;
}

}  // namespace

TEST(JsonRecord, ReadingRules) {
    struct Case {
        const char* what;
        const char* json;
        std::function<void(Sample&)> expect;  // changes from before(); null: the read must fail
        const char* error = nullptr;          // for failures: text the message must contain
        bool dependsOnKeyOrder = false;       // only for the text reader, which keeps the order
    };
    // A null pointer turns into an empty std::function, which tests false in the loop below; that
    // is how a row says its read must fail.
    auto fails = nullptr;
    // Records inside a list are built from their defaults, so {"x":1} gives label "n", while the
    // nested record n is filled in place: {"label":"only"} keeps its x of 9. An exact key beats
    // one that differs in letter case wherever it stands, even when its value is null. A null
    // empties a text, list or optional and resets a nested record, but is an error for an integer.
    const Case cases[] = {
        {"empty object keeps everything", "{}", [](Sample&) {}},
        {"every field", R"({"a":-7,"s":"hi","b":true,"f":0.5,"d":2.25,"list":["p","q"],"numbers":[1,2],
            "items":[{"x":1},{"label":"two"}],"n":{"x":3,"label":"m"},"maybe":{"x":4},"note":"new"})",
         [](Sample& r) {
             r.a = -7; r.s = "hi"; r.b = true; r.f = 0.5f; r.d = 2.25; r.list = {"p", "q"}; r.numbers = {1, 2};
             r.items = {Nested{1, "n"}, Nested{5, "two"}}; r.n = Nested{3, "m"}; r.maybe = Nested{4, "n"};
             r.note = "new";
         }},
        {"nested absent keys keep their values", R"({"n":{"label":"only"}})",
         [](Sample& r) { r.n.label = "only"; }},
        {"unknown keys ignored", R"({"zzz":1,"n":{"extra":[1,2]},"a":3})", [](Sample& r) { r.a = 3; }},
        {"case-insensitive key", R"({"A":7,"LIST":["u"],"N":{"X":8}})",
         [](Sample& r) { r.a = 7; r.list = {"u"}; r.n.x = 8; }},
        {"exact key wins, exact first", R"({"a":8,"A":7})", [](Sample& r) { r.a = 8; }},
        {"exact key wins, exact last", R"({"A":7,"a":8})", [](Sample& r) { r.a = 8; }},
        {"exact null beats case-insensitive text", R"({"S":"first","s":null})", [](Sample& r) { r.s = ""; }},
        {"two case-insensitive keys in document order", R"({"Note":"one","NOTE":"two"})",
         [](Sample& r) { r.note = "one"; }, nullptr, true},
        {"null text is absent", R"({"s":null,"note":null})", [](Sample& r) { r.s = ""; r.note.reset(); }},
        {"null nested is absent", R"({"n":null,"maybe":null})",
         [](Sample& r) { r.n = Nested{}; r.maybe.reset(); }},
        {"null list is empty", R"({"list":null})", [](Sample& r) { r.list.clear(); }},
        {"null in a text list is an empty text", R"({"list":["a",null]})", [](Sample& r) { r.list = {"a", ""}; }},
        {"integral float for int", R"({"a":3.0})", [](Sample& r) { r.a = 3; }},
        {"numeric text for int", R"({"a":"-12"})", [](Sample& r) { r.a = -12; }},
        {"int range ends", R"({"a":-2147483648,"numbers":[2147483647]})",
         [](Sample& r) { r.a = -2147483648; r.numbers = {2147483647}; }},
        {"int for float, numeric text for double", R"({"f":2,"d":"1e3"})", [](Sample& r) { r.f = 2; r.d = 1000; }},

        {"null for int", R"({"a":null})", fails, "a: expected an integer, got null"},
        {"text for int", R"({"a":"abc"})", fails, "a: expected an integer, got string \"abc\""},
        {"padded numeric text for int", R"({"a":" 12"})", fails, "a: expected an integer"},
        {"fraction for int", R"({"a":1.5})", fails, "a: expected an integer, got number 1.5"},
        {"int above range", R"({"a":2147483648})", fails, "a: integer out of the 32-bit range"},
        {"int below range", R"({"a":-2147483649})", fails, "a: integer out of the 32-bit range"},
        {"bool for int", R"({"a":true})", fails, "a: expected an integer, got boolean true"},
        {"wrong type after good fields", R"({"s":"changed","a":[1]})", fails, "a: expected an integer"},
        {"case-insensitive key with a bad value", R"({"A":"x"})", fails, "a: expected an integer"},
        {"number for text", R"({"s":5})", fails, "s: expected a text, got number 5"},
        {"number for bool", R"({"b":1})", fails, "b: expected true or false"},
        {"text for float", R"({"f":"fast"})", fails, "f: expected a number"},
        {"float out of range", R"({"f":1e300})", fails, "f: number out of the float range"},
        {"text for list", R"({"list":"a,b"})", fails, "list: expected a list"},
        {"bad list element", R"({"numbers":[1,"two"]})", fails, "numbers[1]: expected an integer"},
        {"null int in a list", R"({"numbers":[null]})", fails, "numbers[0]: expected an integer, got null"},
        {"number for nested", R"({"n":5})", fails, "n: expected an object, got number 5"},
        {"bad field inside nested", R"({"n":{"x":"bad"}})", fails, "n.x: expected an integer"},
        {"bad field inside list of records", R"({"items":[{},{"x":false}]})", fails, "items[1].x: expected an integer"},
        {"array document", "[1]", fails, "the document is not a JSON object, got array [1]"},
        {"number document", "5", fails, "not a JSON object"},
        {"null document", "null", fails, "not a JSON object, got null"},
        {"text that is not JSON", R"({"a":)", fails, "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sample out = before();
        const platform::Result<void> read = readJsonRecord(std::string(c.json), out);
        const std::string error = testsupport::failureOf(read);
        // Built from the same start as out. A failing row leaves it untouched, so the comparison
        // below also proves that fields read before the error, like "s" in "wrong type after good
        // fields", were not kept.
        Sample expected = before();
        if (c.expect) {
            EXPECT_TRUE(read) << error;
            c.expect(expected);
        } else {
            ASSERT_FALSE(read);
            EXPECT_EQ(read.error().kind, platform::ErrorKind::BadData);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
        EXPECT_TRUE(out == expected) << "got " << writeJsonRecord(out);

        // The same rules from an already parsed (key-sorted) document.
        auto doc = nlohmann::json::parse(c.json, nullptr, false);
        // The sorted document would put "NOTE" before "Note", as capitals sort first, and so
        // answer "two" where the text reader answers "one". Such rows are left out here.
        if (c.dependsOnKeyOrder || doc.is_discarded()) continue;
        Sample fromDoc = before();
        const platform::Result<void> docRead = readJsonRecord(doc, fromDoc);
        EXPECT_EQ(docRead.ok(), read.ok());
        // Both entry points must agree word for word; for a successful read both strings are
        // empty.
        EXPECT_EQ(testsupport::failureOf(docRead), error);
        EXPECT_TRUE(fromDoc == expected) << "got " << writeJsonRecord(fromDoc);
    }
}

// Each twin takes its own exact key; a key that exactly names one is never borrowed by the other.
TEST(JsonRecord, ExactKeyOfAnotherFieldIsNotBorrowed) {
    // The same object takes both reads. "mode" is the exact name of one field, so the other stays
    // 0. "MODE" is the exact name of neither, so it fills both.
    Twins t;
    ASSERT_EQ(testsupport::failureOf(readJsonRecord(std::string(R"({"mode":1})"), t)), "");
    EXPECT_EQ(t.mode, 1);
    EXPECT_EQ(t.Mode, 0);
    ASSERT_EQ(testsupport::failureOf(readJsonRecord(std::string(R"({"MODE":2})"), t)), "");
    EXPECT_EQ(t.mode, 2);
    EXPECT_EQ(t.Mode, 2);
}

TEST(JsonRecord, WritesCompactInDeclarationOrderAndReadsBack) {
    Sample r;
    r.a = -3;
    r.s = "q\"uote";
    // Must come out as 0.1. Widened to a double first, it would be written with the digits of the
    // nearest float, 0.10000000149011612.
    r.f = 0.1f;
    r.list = {"x", "y"};
    r.items = {Nested{2, "i"}};
    r.note = std::nullopt;
    const std::string text = writeJsonRecord(r);
    EXPECT_EQ(text,
              R"({"a":-3,"s":"q\"uote","b":false,"f":0.1,"d":0.0,"list":["x","y"],"numbers":[],)"
              R"("items":[{"x":2,"label":"i"}],"n":{"x":5,"label":"n"},"maybe":null,"note":null})");
    // Reading into a filled record proves the text is complete: the old list, note and n.x of 9
    // have to be replaced by what was written, including the empty and null ones.
    Sample back = before();
    ASSERT_EQ(testsupport::failureOf(readJsonRecord(text, back)), "");
    EXPECT_TRUE(back == r);
}
