// Reading the configuration record from the server's JSON: defaults, letter case,
// nulls, unknown keys, failures of the whole read, and the wire format written back.
#include <gtest/gtest.h>

#include "config/root.h"
#include "platform/json/json_record.h"
#include "support/failure_of.h"

using wobble::Root;

namespace {

// One row of the reading table. The input is kept as text, not as a parsed value, so that rows can
// also hold documents that do not parse.
struct ReadCase {
    const char* name;
    const char* json;
    bool ok;
    // Called only after a successful read; rows that expect a failure pass null. The lambdas
    // capture nothing, which is what lets them convert to this plain function pointer.
    void (*check)(const Root&);
};

// The rows cover one rule each. In the row with APP_SCREENSHOW 7 and app_screenShow 2 both keys
// match the field when case is ignored, and the result must be 2, from the exact spelling.
const ReadCase kCases[] = {
    {"empty object keeps every default", "{}", true,
     [](const Root& r) {
         EXPECT_EQ(r.app_adShowStatus, 0);
         EXPECT_EQ(r.app_splashAd, 0);
         EXPECT_FALSE(r.All_Levels);
         EXPECT_FALSE(r.app_versionCode.has_value());
         EXPECT_FALSE(r.PLACEMENT.has_value());
     }},
    {"key differing only in letter case is taken", R"({"all_levels": true})", true,
     [](const Root& r) { EXPECT_TRUE(r.All_Levels); }},
    {"exact key wins over a case-insensitive one", R"({"APP_SCREENSHOW": 7, "app_screenShow": 2})", true,
     [](const Root& r) { EXPECT_EQ(r.app_screenShow, 2); }},
    {"unknown key is ignored", R"({"somethingNew": [1, 2], "app_exitAds": 1})", true,
     [](const Root& r) { EXPECT_EQ(r.app_exitAds, 1); }},
    {"null leaves text and nested records absent",
     R"({"app_versionCode": null, "PLACEMENT": null, "app_nativeColor": null})", true,
     [](const Root& r) {
         EXPECT_FALSE(r.app_versionCode.has_value());
         EXPECT_FALSE(r.PLACEMENT.has_value());
     }},
    {"nested records and their names",
     R"({"PLACEMENT": {"Admob": {"ad_showAdStatus": 1, "Banner1": "b"}, "Unity": {"Unity_App_ID": "42", "Unity": true},
        "facebook": {"Reward1": "r"}}})",
     true,
     [](const Root& r) {
         // Checks each optional before the lines below dereference it. The document writes
         // "facebook" in lower case, so this also shows that the letter-case rule holds inside
         // nested records.
         ASSERT_TRUE(r.PLACEMENT && r.PLACEMENT->Admob && r.PLACEMENT->Unity && r.PLACEMENT->Facebook);
         EXPECT_EQ(r.PLACEMENT->Admob->ad_showAdStatus, 1);
         EXPECT_EQ(*r.PLACEMENT->Admob->Banner1, "b");
         EXPECT_EQ(*r.PLACEMENT->Unity->Unity_App_ID, "42");
         EXPECT_TRUE(r.PLACEMENT->Unity->Unity);
         EXPECT_EQ(*r.PLACEMENT->Facebook->Reward1, "r");
     }},
    {"null for an integer fails the whole read", R"({"app_exitAds": 1, "app_splashAd": null})", false, nullptr},
    {"non-numeric text for an integer fails", R"({"app_splashAd": "soon"})", false, nullptr},
    {"text for a boolean fails", R"({"All_Levels": "true"})", false, nullptr},
    {"a number for a text fails", R"({"app_versionCode": 12})", false, nullptr},
    {"a nested record that is no object fails", R"({"PLACEMENT": {"Admob": 5}})", false, nullptr},
    {"a document that is no object fails", R"([1, 2, 3])", false, nullptr},
    {"a document that does not parse fails", R"({"app_exitAds": )", false, nullptr},
};

TEST(ConfigurationRecord, ReadingRules) {
    for (const auto& c : kCases) {
        Root r;
        // The value 9 differs from the default 0 and from the 1 in the documents. In the row with
        // app_exitAds 1 and a null app_splashAd, a reader that stored fields one by one would
        // leave 1 here.
        r.app_exitAds = 9;  // a failed read must leave the record as it was
        const platform::Result<void> read = platform::readJsonRecord(std::string_view(c.json), r);
        const bool ok = read.ok();
        const std::string error = testsupport::failureOf(read);
        EXPECT_EQ(ok, c.ok) << c.name << ": " << error;
        if (ok && c.check) c.check(r);
        if (!ok) {
            EXPECT_FALSE(error.empty()) << c.name;
            EXPECT_EQ(r.app_exitAds, 9) << c.name;
        }
    }
}

TEST(ConfigurationRecord, WritesKeysAsDeclared) {
    Root r;
    r.app_alernateAdShow = "Unity,Admob";
    // The outer record has to be created before the inner one, because both are optionals and
    // start out absent.
    r.PLACEMENT.emplace();
    r.PLACEMENT->Unity.emplace();
    r.PLACEMENT->Unity->Unity_App_ID = "123";
    std::string text = platform::writeJsonRecord(r);
    // Pins the start of the text: fields follow their order of declaration, and an absent text is
    // written as null instead of being left out.
    EXPECT_EQ(text.rfind("{\"status\":0,\"app_privacyPolicyLink\":null,", 0), 0u) << text;
    EXPECT_NE(text.find("\"app_alernateAdShow\":\"Unity,Admob\""), std::string::npos);
    EXPECT_NE(text.find("\"Unity_App_ID\":\"123\""), std::string::npos);
    Root back;
    ASSERT_EQ(testsupport::failureOf(platform::readJsonRecord(std::string_view(text), back)), "");
    // Comparing the two texts covers every written field without listing them. It also shows that
    // the nulls written for absent values are accepted when read back.
    EXPECT_EQ(platform::writeJsonRecord(back), text);
}

}  // namespace
