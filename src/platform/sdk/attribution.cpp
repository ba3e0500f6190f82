/*
 * Records events and holds one set of conversion data until deliverPending finds both data and a
 * listener, whichever came first. Setting either again clears the delivered flag, so the next
 * deliverPending calls the listener once more.
 */
#include "platform/sdk/attribution.h"

#include <memory>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace platform {

void Attribution::trackEvent(const std::string& name) {
    events_.push_back(name);
    log::info("attribution event: " + name);
}

void Attribution::setConversionData(ConversionData data, bool success) {
    data_ = std::move(data);
    success_ = success;
    hasData_ = true;
    delivered_ = false;
}

void Attribution::onConversionData(std::function<void(const ConversionData&, bool)> listener) {
    listener_ = std::move(listener);
    delivered_ = false;
}

void Attribution::deliverPending() {
    if (!listener_ || !hasData_ || delivered_) return;
    // Set before the call, so a deliverPending from inside the listener returns at once.
    delivered_ = true;
    listener_(data_, success_);
}

Attribution& attribution() {
    Engine& engine = Engine::current();
    if (!engine.service<Attribution>()) engine.setService(std::make_shared<Attribution>());
    return *engine.service<Attribution>();
}

}  // namespace platform
