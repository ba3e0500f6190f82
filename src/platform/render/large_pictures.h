#pragma once
// How the process's allocator treats the megabyte blocks pictures take. A choice for the
// whole program, so the program makes it at start-up, not the renderer behind its back.
namespace platform {

// Blocks of a megabyte and more (large emoji, masked sprites' copies) get pages of their
// own, so that a freed one goes back to the system at once. Left to itself the allocator
// raises this bound to the largest block freed so far and the heap keeps every hole;
// smaller blocks stay on the heap where they are cheap. Worth it where the game's own
// rasteriser draws (RenderSystem::drawsOwnCanvas): SDL's renderers make a scratch surface
// the size of every large draw, which would then be mapped and unmapped draw after draw.
void mapLargePicturesApart();

}  // namespace platform
