// The one JSON entry point against the JSON library's own parser: whatever it accepts, the
// library accepts and reads the same (same order, same repeated-key rule), in both kinds
// of document; what it calls not valid, the library rejects too.
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/json/json_parse.h"
#include "support.h"

namespace {

template <class J>
void check(std::string_view text) {
    const platform::Result<J> ours =
        platform::parseJson<J>(text, {.maxDepth = 32, .maxBytes = 1 << 16, .maxValues = 4096});
    const bool hasNul = text.find('\0') != std::string_view::npos;
    J reference = J::parse(text.begin(), text.end(), nullptr, false);
    if (ours) {
        if (hasNul || reference.is_discarded() || reference != *ours || reference.dump() != ours->dump()) std::abort();
        return;
    }
    const std::string& error = ours.error().message;
    if (error.rfind("not valid JSON", 0) == 0 && !hasNul && !reference.is_discarded()) std::abort();
    if (error.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzzing::text(data, size);
    check<nlohmann::json>(text);
    check<nlohmann::ordered_json>(text);
    return 0;
}
