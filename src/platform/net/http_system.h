#pragma once
// Drives the HTTP client from the frame loop and makes it reachable to game code.
#include <memory>

#include "platform/core/engine.h"
#include "platform/net/http_client.h"

namespace platform {

class HttpSystem : public EngineSystem {
public:
    explicit HttpSystem(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}
    void beforeUpdate(Engine&) override { client_->poll(); }
    HttpClient& client() { return *client_; }

    // Installs a client with these settings as the engine's service and polls it each frame.
    static HttpClient& install(Engine& engine, HttpSettings settings = {});

private:
    std::shared_ptr<HttpClient> client_;
};

// The running engine's HTTP client (installed by the engine set-up).
HttpClient& http();

}  // namespace platform
