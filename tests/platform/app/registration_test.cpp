// What the game registers with the engine: settings keys (a later registration of a name
// replaces the earlier one) and report sections (each writer runs in every new report).
#include <gtest/gtest.h>

#include <string>

#include "platform/core/run_report.h"
#include "platform/app/settings_store.h"
#include "platform/json/json_nlohmann.h"

#include "support/failure_of.h"

namespace {

using platform::SettingKind;
using platform::Settings;

// Registers the same name twice, first as a setting and then as a report section, and checks
// through Settings and RunReport that only the later registration counts. Both registries are
// shared by the whole process and nothing here takes the entries back, so the test names must stay
// distinct from any real key or section.
TEST(Registration, ALaterKeyOfTheSameNameReplacesTheEarlierOne) {
    platform::registerSetting({"registrationTestKey", SettingKind::Integer});
    platform::registerSetting({"registrationTestKey", SettingKind::String, {"a", "b"},
                               [](platform::JsonView value) -> platform::Result<std::any> {
                                   // The parser is reached by a text of the right kind. Its
                                   // refusal of "b" comes back from merge() as a failure, prefixed
                                   // with the source name.
                                   if (value == "b") {
                                       return platform::Error{platform::ErrorKind::BadData,
                                                              "\"registrationTestKey\" b is refused"};
                                   }
                                   return std::any(std::string("parsed ") + value.get<std::string>());
                               }});
    int known = 0;
    // The comparison adds 0 or 1 for each key, so a kept duplicate would make the sum 2.
    for (const platform::SettingKey& key : platform::knownSettings()) known += key.name == "registrationTestKey";
    EXPECT_EQ(known, 1);

    Settings settings;
    std::string error;
    // The number 3 suits the first registration's Integer kind. The complaint about a string shows
    // that the second registration's kind is the one in force.
    error = testsupport::failureOf(settings.merge(platform::Json{{"registrationTestKey", 3}}, "file n.json"));
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find("\"registrationTestKey\" must be a string"), std::string::npos) << error;
    ASSERT_EQ(testsupport::failureOf(settings.merge(platform::Json{{"registrationTestKey", "a"}}, "file a.json")), "");
    ASSERT_NE(settings.parsed<std::string>("registrationTestKey"), nullptr);
    EXPECT_EQ(*settings.parsed<std::string>("registrationTestKey"), "parsed a");
    EXPECT_EQ(settings.parsed<int>("registrationTestKey"), nullptr);  // another type

    error = testsupport::failureOf(settings.merge(platform::Json{{"registrationTestKey", "b"}}, "file b.json"));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error, "settings file b.json: \"registrationTestKey\" b is refused");
    // A refused merge leaves both the raw text and the parsed value of the last good merge.
    EXPECT_EQ(settings.string("registrationTestKey"), "a");
    EXPECT_EQ(*settings.parsed<std::string>("registrationTestKey"), "parsed a");
}

TEST(Registration, EveryNewReportRunsEachSectionWriterOnce) {
    platform::RunReport::registerSection("registrationTest", [](platform::RunReport& report) {
        report.increment({"registrationTest", "runs"});
    });
    platform::RunReport::registerSection("registrationTest", [](platform::RunReport& report) {
        report.increment({"registrationTest", "replaced"});
    });
    platform::RunReport report;
    // The comparison covers the whole section: a surviving first writer would add "runs", and a
    // second run would make "replaced" 2.
    EXPECT_EQ(report.get("registrationTest"), nlohmann::json({{"replaced", 1}}));
    // The engine's own fields stand beside the sections.
    EXPECT_EQ(report.get("frames"), 0);
    EXPECT_TRUE(report.get("gameSeconds").is_number());
}

}  // namespace
