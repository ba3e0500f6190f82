#pragma once
// A stand-in for a drawn component: tintable and able to swap its picture, recording what
// animation and tweens did to it.
#include <string>

#include "platform/core/appearance.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

class FakeDrawable : public platform::Component, public platform::Tintable, public platform::PictureSwappable {
public:
    platform::Color tint;
    std::string picture;
    int pictureChanges = 0;

    static void describe(platform::TypeBuilder<FakeDrawable>& t) { t.field("color", &FakeDrawable::tint); }

    platform::Color color() const override { return tint; }
    void setColor(platform::Color c) override { tint = c; }
    void setPictureName(const std::string& name) override {
        picture = name;
        ++pictureChanges;
    }
};
