#pragma once
// The configuration record as a scene field (the core's AdsConfig, the exchange's
// defaultConfig): a JSON object read with the record's rules.
#include "config/root.h"
#include "platform/core/field_codecs.h"

namespace platform {
template <>
struct FieldCodec<wobble::Root> {
    static void load(wobble::Root& out, const nlohmann::json& j, LoadContext& ctx);
};
}  // namespace platform
