#pragma once
// The gallery has no game around it to ask whether to leave: the back key (Escape) ends
// the run at once. Lives on a kept object of its own.
#include "platform/core/component.h"

namespace wobble {

class GalleryExit : public platform::Component {
public:
    static void describe(platform::TypeBuilder<GalleryExit>& t);
    void update() override;
};

}  // namespace wobble
