#pragma once
// Names that come from packs and templates and are looked up as paths: a name that could
// reach outside its folder is refused, never resolved.
#include <string_view>

namespace platform {

// Null for a relative name that stays inside its folder; otherwise why it does not
// ("is an absolute path", "climbs out with \"..\"", ...).
const char* unsafeRelativePathReason(std::string_view name);

}  // namespace platform
