#pragma once
// The ad components (manager and networks), the report's ads section, and the seams the
// configuration layer and the shell reach the core through.
namespace platform {
class TypeRegistry;
}

namespace wobble {

void registerAdsComponents(platform::TypeRegistry& registry);

}  // namespace wobble
