#include "platform/net/http_system.h"

#include <cstdlib>

#include "platform/core/log.h"

namespace platform {

HttpClient& HttpSystem::install(Engine& engine, HttpSettings settings) {
    auto client = std::make_shared<HttpClient>(std::move(settings));
    engine.setService<HttpClient>(client);
    engine.addSystem<HttpSystem>(client);
    return *client;
}

HttpClient& http() {
    Engine& engine = Engine::current();
    if (HttpClient* c = engine.service<HttpClient>()) return *c;
    // Tests that never installed one still get a working client, polled each frame.
    return HttpSystem::install(engine);
}

}  // namespace platform
