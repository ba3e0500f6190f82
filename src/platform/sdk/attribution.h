#pragma once
// Install attribution: in-app events and the conversion data of the install. On the
// desktop build this is a simulation: events are recorded and logged, and the
// conversion data is whatever the settings (or a test) give it.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {

class Attribution {
public:
    void trackEvent(const std::string& name);
    const std::vector<std::string>& events() const { return events_; }

    // Conversion data: delivered once to the listener, on the frame after it is set
    // (or at once when already known).
    using ConversionData = std::map<std::string, std::string>;
    void setConversionData(ConversionData data, bool success = true);
    void onConversionData(std::function<void(const ConversionData&, bool success)> listener);
    void deliverPending();

private:
    std::vector<std::string> events_;
    ConversionData data_;
    bool hasData_ = false;
    bool success_ = true;
    bool delivered_ = false;
    std::function<void(const ConversionData&, bool)> listener_;
};

// The running engine's attribution service.
Attribution& attribution();

}  // namespace platform
