#pragma once
// The shell's component types (loading, scene changes, popups), its settings keys and
// the report's stored-progress fields.
namespace platform {
class TypeRegistry;
}

namespace wobble {

void registerShellComponents(platform::TypeRegistry& registry);

}  // namespace wobble
