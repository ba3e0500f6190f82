/*
 * Pins glibc's mmap threshold at 1 << 20 bytes; with other C libraries it does nothing.
 */
#include "platform/render/large_pictures.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void mapLargePicturesApart() {
#if defined(__GLIBC__)
    constexpr int kOwnPagesFromBytes = 1 << 20;
    mallopt(M_MMAP_THRESHOLD, kOwnPagesFromBytes);
#endif
}

}  // namespace platform
