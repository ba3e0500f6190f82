// The attribution listener over the simulated SDK: the report comes on a later frame,
// only to a registered listener whose object exists, as the setting scripts it.
#include <gtest/gtest.h>

#include <string>

#include "config/attribution_object_script.h"
#include "platform/app/settings_store.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/json/json_nlohmann.h"
#include "sdk/attribution.h"

#include "support/failure_of.h"

namespace {

using sdk::AttributionScript;
using nlohmann::json;

// A ready engine with the simulated SDK and an inactive listener object. The test activates the
// object itself, and so decides on which frame the listener begins.
struct Listening {
    explicit Listening(const json& settingsJson) {
        auto settings = std::make_shared<platform::Settings>();
        EXPECT_EQ(testsupport::failureOf(settings->merge(settingsJson, "test")), "");
        engine.setService(settings);
        sdk::AttributionSystem::install(engine);
        object = engine.createObject("AttributionObject");
        // Switched off before the component is added, so that the listener does nothing until a
        // test calls setActive(true).
        object->setActive(false);
        listener = object->addComponent<wobble::AttributionObjectScript>();
    }
    // Declared before the engine, so it is built first and destroyed last and captures the whole
    // life of the engine.
    platform::log::Capture log;
    platform::Engine engine;
    platform::GameObject* object = nullptr;
    wobble::AttributionObjectScript* listener = nullptr;
};

TEST(AttributionListener, TheSettingScriptsTheReport) {
    Listening run({{"attribution", {{"outcome", "success"}, {"delaySeconds", 0.5}, {"conversionData", {{"af_status", "Non-organic"}}}}},
                   {"isDebug", true}});
    run.object->setActive(true);
    run.engine.step();
    EXPECT_FALSE(run.listener->isFetched) << "never on the frame of the call";
    while (run.engine.time() < 0.45) run.engine.step();
    // The loop stops at the first frame at or past 0.45 s, still short of the 0.5 s delay. The ten
    // frames that follow must carry the clock over it.
    EXPECT_FALSE(run.listener->isFetched);
    run.engine.runFrames(10);
    EXPECT_TRUE(run.listener->isFetched);
    EXPECT_EQ(run.listener->installReferrer, R"({"af_status":"Non-organic"})");
    EXPECT_TRUE(run.log.contains("info: attribution didReceiveConversionData: {\"af_status\":\"Non-organic\"}"))
        << "the SDK's log helper speaks in debug mode";
    EXPECT_TRUE(run.log.contains("info: <color=red>777F Conversion Data - {\"af_status\":\"Non-organic\"}</color>"));
}

TEST(AttributionListener, NoListenerOrNoObjectHearsNothing) {
    {
        // With a delay of 0 a report would arrive within these frames, so silence can only come
        // from getConversionData being off, which leaves no listener registered.
        Listening run({{"getConversionData", false}, {"attribution", {{"delaySeconds", 0}}}});
        run.object->setActive(true);
        run.engine.runFrames(10);
        EXPECT_FALSE(run.listener->isFetched);
        EXPECT_FALSE(sdk::attribution(run.engine).hasListener());
    }
    {
        Listening run(json{{"attribution", {{"delaySeconds", 0.2}}}});
        run.object->setActive(true);
        // This frame lets the listener register while the report is still 0.2 s away; the rename
        // then falls between the request and the delivery.
        run.engine.step();
        run.object->name = "Renamed";  // the delivery target is looked up by name when due
        run.engine.runFrames(30);
        EXPECT_FALSE(run.listener->isFetched);
    }
}

TEST(AttributionListener, AppOpenReportsOnlyLog) {
    // The outcome "never" rules out a conversion report, so a change to isFetched or
    // installReferrer could come only from the two app-open calls.
    Listening run(json{{"attribution", {{"outcome", "never"}}}});
    run.object->setActive(true);
    run.engine.step();
    sdk::attribution(run.engine).reportAppOpen("{\"link\":\"x\"}", true);
    sdk::attribution(run.engine).reportAppOpen("timeout", false);
    run.engine.runFrames(2);
    EXPECT_TRUE(run.log.contains("info: <color=red>777F AttributionData - {\"link\":\"x\"}</color>"));
    EXPECT_TRUE(run.log.contains("info: <color=red>777F  - timeout</color>"));
    EXPECT_FALSE(run.listener->isFetched);
    EXPECT_EQ(run.listener->installReferrer, "");
}

}  // namespace
