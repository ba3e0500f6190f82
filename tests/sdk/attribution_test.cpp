// The attribution setting as the simulated SDK reads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/json/json_nlohmann.h"
#include "sdk/attribution.h"

namespace {

using platform::AttributionScript;
using nlohmann::json;

TEST(AttributionSdk, BadSettingsAreNamed) {
    struct Case {
        json setting;
        std::string message;
    };
    for (const Case& c : std::vector<Case>{
             {{{"outcome", "maybe"}}, "attribution.outcome"},
             {{{"delaySeconds", -1}}, "attribution.delaySeconds"},
             {{{"conversionData", "text"}}, "attribution.conversionData"},
             {{{"colour", 1}}, "attribution.colour"},
         }) {
        AttributionScript script;
        std::string error;
        EXPECT_FALSE(AttributionScript::fromJson(c.setting, script, error)) << c.setting;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(script.delaySeconds, AttributionScript{}.delaySeconds) << "unchanged";
    }
}

}  // namespace
