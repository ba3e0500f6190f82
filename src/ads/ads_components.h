#pragma once
// The ad components (manager and networks).
namespace platform {
class TypeRegistry;
}

namespace wobble {

void registerAdsComponents(platform::TypeRegistry& registry);

}  // namespace wobble
