#pragma once
// Drives the HTTP client from the frame loop and makes it reachable to game code.
//
// A headless run steps its fixed clock as fast as the CPU allows, so a real server's
// answer would arrive "late" in game time. While any transfer is in flight the headless
// clock is held to wall time: each frame waits for the wall clock to catch up with game
// time, or for the transfers to finish. With nothing in flight it runs at full speed.
#include <chrono>
#include <memory>

#include "platform/core/engine.h"
#include "platform/net/http_client.h"

namespace platform {

class HttpSystem : public EngineSystem {
public:
    explicit HttpSystem(std::shared_ptr<HttpClient> client);
    void beforeUpdate(Engine& engine) override;
    HttpClient& client() { return *client_; }

    // Installs a client with these settings as the engine's service and polls it each frame.
    static HttpClient& install(Engine& engine, HttpSettings settings = {});

private:
    void keepToWallClock(const Engine& engine);
    void endOfflineStart(const Engine& engine);

    std::shared_ptr<HttpClient> client_;
    // Game time and wall time when the transfers now in flight began to be waited for.
    bool paced_ = false;
    double pacedFromGameSeconds_ = 0;
    std::chrono::steady_clock::time_point pacedFromWall_;
    // The offline start ends once game time reaches this; 0 when there is none.
    double offlineUntil_ = 0;
};

// The engine's HTTP client (installed by the engine set-up; a plain one on first use otherwise).
HttpClient& http(Engine& engine);

}  // namespace platform
