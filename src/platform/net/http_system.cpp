/*
 * Polls the HTTP client once a frame from beforeUpdate(), after ending a simulated offline start
 * that is due and, in headless runs, holding game time to wall time. install() shares one client
 * between the engine's services and this system.
 */
#include "platform/net/http_system.h"


#include "platform/core/log.h"

namespace platform {

HttpSystem::HttpSystem(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {
    HttpSettings& settings = client_->settings();
    if (settings.offlineSeconds > 0 && !settings.offline) {
        settings.offline = true;
        offlineUntil_ = settings.offlineSeconds;
    }
}

void HttpSystem::beforeUpdate(Engine& engine) {
    if (offlineUntil_ > 0) endOfflineStart(engine);
    if (engine.options().headless) keepToWallClock(engine);
    client_->poll();
}

void HttpSystem::endOfflineStart(const Engine& engine) {
    if (engine.time() < offlineUntil_) return;
    offlineUntil_ = 0;
    client_->settings().offline = false;
    log::info("network reachable after an offline start");
}

void HttpSystem::keepToWallClock(const Engine& engine) {
    using Clock = std::chrono::steady_clock;
    if (client_->activeCount() == 0) {
        paced_ = false;
        return;
    }
    const Clock::time_point now = Clock::now();
    // The first frame with requests active only records the two reference times; waiting starts
    // with the next.
    if (!paced_) {
        paced_ = true;
        pacedFromGameSeconds_ = engine.time();
        pacedFromWall_ = now;
        return;
    }
    // If game time has moved 0.5 s since the reference and wall time 0.2 s, the loop waits up to
    // 300 ms, less if every request completes.
    const auto gameAhead = std::chrono::duration<double>(engine.time() - pacedFromGameSeconds_);
    const Clock::time_point due = pacedFromWall_ + std::chrono::duration_cast<Clock::duration>(gameAhead);
    for (Clock::time_point t = now; t < due && client_->activeCount() > 0; t = Clock::now()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - t).count();
        // A remainder below 1 ms is raised to 1, because waitForActivity() returns at once for 0
        // and the loop would spin.
        client_->waitForActivity(static_cast<int>(left < 1 ? 1 : left));
        client_->poll();
    }
}

HttpClient& HttpSystem::install(Engine& engine, HttpSettings settings) {
    auto client = std::make_shared<HttpClient>(std::move(settings));
    engine.setService<HttpClient>(client);
    engine.addSystem<HttpSystem>(client);
    return *client;
}

HttpClient& http(Engine& engine) {
    if (HttpClient* c = engine.service<HttpClient>()) return *c;
    // Tests that never installed one still get a working client, polled each frame.
    return HttpSystem::install(engine);
}

}  // namespace platform
