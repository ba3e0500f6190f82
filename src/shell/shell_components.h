#pragma once
// The shell's component types (loading, scene changes, popups).
namespace platform {
class TypeRegistry;
}

namespace wobble {

void registerShellComponents(platform::TypeRegistry& registry);

}  // namespace wobble
