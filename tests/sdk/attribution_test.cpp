// The attribution setting as the simulated SDK reads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/json/json_nlohmann.h"
#include "sdk/attribution.h"

namespace {

using sdk::AttributionScript;
using nlohmann::json;

// Gives AttributionScript::fromJson one bad setting at a time and checks that it refuses with a
// BadData error naming the offending key by its dotted path.
TEST(AttributionSdk, BadSettingsAreNamed) {
    struct Case {
        json setting;
        std::string message;
    };
    // The nested braces make a one-key JSON object, so the first row is {"outcome": "maybe"}.
    for (const Case& c : std::vector<Case>{
             {{{"outcome", "maybe"}}, "attribution.outcome"},
             {{{"delaySeconds", -1}}, "attribution.delaySeconds"},
             {{{"conversionData", "text"}}, "attribution.conversionData"},
             {{{"colour", 1}}, "attribution.colour"},
         }) {
        const auto read = AttributionScript::fromJson(c.setting);
        ASSERT_FALSE(read) << c.setting;
        EXPECT_EQ(read.error().kind, platform::ErrorKind::BadData);
        // A substring check, so the message may say more than the path.
        EXPECT_NE(read.error().message.find(c.message), std::string::npos) << read.error().message;
    }
}

}  // namespace
