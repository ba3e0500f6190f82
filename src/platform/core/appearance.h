#pragma once
// What animation, tweens and game code may change on a drawn component without knowing
// its kind: sprites, UI images and text labels are tintable; sprites and images can
// swap their picture.
#include <string>

#include "platform/core/math.h"

namespace platform {

class Tintable {
public:
    virtual ~Tintable() = default;
    virtual Color color() const = 0;
    virtual void setColor(Color c) = 0;
};

class PictureSwappable {
public:
    virtual ~PictureSwappable() = default;
    // A picture name as used in data: an emoji ("emoji:🌳"), a PNG ("png:art/card1.png")
    // or a shape ("shape:circle").
    virtual void setPictureName(const std::string& name) = 0;
};

}  // namespace platform
