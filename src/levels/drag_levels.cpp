#include "levels/drag_levels.h"

#include <cstdio>

#include "game/game_script.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/collider2d.h"
#include "platform/render/sprite_renderer.h"

namespace wobble {

using platform::GameObject;
using platform::Vec3;

namespace {

// A missing reference is an authoring error; the level simply shows less.
void setShown(const DragToTarget::ObjectRef& object, bool shown) {
    if (GameObject* o = object.get()) o->setActive(shown);
}

template <class C>
void setEnabledOn(GameObject* object, bool on) {
    if (!object) return;
    if (C* c = object->getComponent<C>()) c->setEnabled(on);
}

void setAnim(const DragToTarget::ObjectRef& object, bool on) { setEnabledOn<platform::Animator>(object.get(), on); }

void playAnim(const DragToTarget::ObjectRef& object, const char* state) {
    if (GameObject* o = object.get())
        if (auto* animator = o->getComponent<platform::Animator>()) animator->play(state);
}

GameObject* childOf(const DragToTarget::ObjectRef& object, int index) {
    GameObject* o = object.get();
    return o && index < o->childCount() ? o->child(index) : nullptr;
}

platform::SpriteRenderer* spriteOf(GameObject* object) {
    return object ? object->getComponent<platform::SpriteRenderer>() : nullptr;
}

Vec3 pointerOnPicture(platform::Engine& engine) {
    Vec3 p = engine.camera().screenToWorld(engine.input().pointerPosition());
    return {p.x, p.y, 0};
}

// Formatted into a fixed buffer: dragging logs every frame and should not allocate for it.
void logVector(Vec3 v) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    platform::log::info(text);
}

}  // namespace

// --- shared ------------------------------------------------------------------------------

void DragToTarget::update() { returnOnRelease(); }

bool DragToTarget::returnOnRelease() {
    if (!engine().input().pointerReleased()) return false;
    moveTo(StartPostion);
    return true;
}

void DragToTarget::recordStartPostion() { StartPostion = transform().position(); }

Vec3 DragToTarget::pointerWorld() const { return pointerOnPicture(engine()); }

void DragToTarget::moveTo(Vec3 world) { transform().setPosition(world); }

void DragToTarget::setOwnDrawing(bool on) { setEnabledOn<platform::SpriteRenderer>(&gameObject(), on); }
void DragToTarget::setOwnBoxCollider(bool on) { setEnabledOn<platform::BoxCollider2D>(&gameObject(), on); }
void DragToTarget::setOwnPolygonCollider(bool on) { setEnabledOn<platform::PolygonCollider2D>(&gameObject(), on); }

void DragToTarget::startCompletionPanel() {
    if (GameScript* game = GameScript::instance.get())
        startRoutine(game->Wait_Level_Completed_Panel(), platform::alsoEndWhenDead(*game));
}

bool DragToTarget::isTarget(const platform::Collider2D& other) { return other.gameObject().tag == "Player"; }

// --- Moveobject_Level_5 --------------------------------------------------------------------

void Moveobject_Level_5::describe(platform::TypeBuilder<Moveobject_Level_5>& t) {
    t.field("flag", &Moveobject_Level_5::flag)
        .field("isLevelComplete", &Moveobject_Level_5::isLevelComplete)
        .field("ItemGameObject", &Moveobject_Level_5::ItemGameObject)
        .field("Level_5_Girl", &Moveobject_Level_5::Level_5_Girl)
        .field("Blue", &Moveobject_Level_5::Blue)
        .field("Red", &Moveobject_Level_5::Red)
        .field("Flag", &Moveobject_Level_5::Flag);
}

void Moveobject_Level_5::start() {
    setEnabledOn<platform::SpriteRenderer>(ItemGameObject.get(), true);
    setEnabledOn<platform::BoxCollider2D>(ItemGameObject.get(), true);
    setAnim(Level_5_Girl, false);
    recordStartPostion();
}

void Moveobject_Level_5::onPointerDrag() {
    if (flag) return;
    moveTo(pointerWorld());
}

void Moveobject_Level_5::onTriggerEnter(platform::Collider2D& other) {
    if (!isTarget(other)) return;
    setEnabledOn<platform::SpriteRenderer>(ItemGameObject.get(), false);
    setEnabledOn<platform::BoxCollider2D>(ItemGameObject.get(), false);
    setAnim(Level_5_Girl, true);
    setShown(Blue, false);
    setShown(Red, true);
    setShown(Flag, true);
    flag = true;
    if (!isLevelComplete) {
        isLevelComplete = true;
        startRoutine(Wait_Level_Completed_Panel());
    }
}

platform::Routine Moveobject_Level_5::Wait_Level_Completed_Panel() {
    co_await platform::WaitSeconds{1.5f};
    if (GameScript* game = GameScript::instance.get()) game->leveComplete();
}

// --- Level_23 ------------------------------------------------------------------------------

void Level_23::describe(platform::TypeBuilder<Level_23>& t) {
    t.field("flag", &Level_23::flag)
        .field("isLevelComplete", &Level_23::isLevelComplete)
        .field("Other_Object", &Level_23::Other_Object)
        .field("BG_2", &Level_23::BG_2)
        .field("Girls", &Level_23::Girls);
}

void Level_23::start() {
    if (GameObject* c = childOf(Other_Object, 0)) c->setActive(true);
    setEnabledOn<platform::BoxCollider2D>(childOf(Other_Object, 1), true);
    setEnabledOn<platform::SpriteRenderer>(childOf(Other_Object, 1), true);
    if (GameObject* c = childOf(Other_Object, 2)) c->setActive(true);
    if (GameObject* c = childOf(Other_Object, 3)) c->setActive(true);
    setShown(BG_2, false);
    setShown(Girls, false);
    recordStartPostion();
}

void Level_23::onPointerDrag() {
    if (flag) return;
    moveTo(pointerWorld());
}

void Level_23::onTriggerEnter(platform::Collider2D& other) {
    if (!isTarget(other)) return;
    flag = true;
    if (GameObject* c = childOf(Other_Object, 0)) c->setActive(false);
    setEnabledOn<platform::BoxCollider2D>(childOf(Other_Object, 1), false);
    setEnabledOn<platform::SpriteRenderer>(childOf(Other_Object, 1), false);
    if (GameObject* c = childOf(Other_Object, 2)) c->setActive(false);
    if (GameObject* c = childOf(Other_Object, 3)) c->setActive(false);
    setShown(BG_2, true);
    setShown(Girls, true);
    if (!isLevelComplete) {
        isLevelComplete = true;
        startCompletionPanel();
    }
}

// --- Level_24 ------------------------------------------------------------------------------

void Level_24::describe(platform::TypeBuilder<Level_24>& t) {
    t.field("flag", &Level_24::flag)
        .field("isLevelComplete", &Level_24::isLevelComplete)
        .field("Girl_Image", &Level_24::Girl_Image)
        .field("Man_Image", &Level_24::Man_Image)
        .field("Girl", &Level_24::Girl)
        .field("Man", &Level_24::Man)
        .field("Move_Pato_After", &Level_24::Move_Pato_After);
}

void Level_24::start() {
    setShown(Girl_Image, true);
    setShown(Man_Image, true);
    setShown(Girl, false);
    setShown(Man, false);
    recordStartPostion();
    setShown(Move_Pato_After, false);
    setOwnDrawing(true);
    setOwnBoxCollider(true);
}

void Level_24::update() {
    if (returnOnRelease()) platform::log::info("UP");
}

void Level_24::onPointerDrag() {
    if (flag) return;
    Vec3 pointer = pointerWorld();
    // It slides on the floor line, and only on the left half of the room.
    if (pointer.x >= 0) return;
    moveTo({pointer.x, 0, 0});
    logVector(pointer);
    platform::log::info("MOuse");
}

void Level_24::onTriggerEnter(platform::Collider2D& other) {
    if (!isTarget(other)) return;
    flag = true;
    setShown(Move_Pato_After, true);
    setOwnDrawing(false);
    setOwnBoxCollider(false);
    setShown(Girl_Image, false);
    setShown(Man_Image, false);
    setShown(Girl, true);
    setShown(Man, true);
    if (!isLevelComplete) {
        isLevelComplete = true;
        startCompletionPanel();
    }
}

// --- Level_25 and its decoys -----------------------------------------------------------------

void Level_25::describe(platform::TypeBuilder<Level_25>& t) {
    t.field("flag", &Level_25::flag)
        .field("isLevelComplete", &Level_25::isLevelComplete)
        .field("Women", &Level_25::Women)
        .field("L_25_Girl", &Level_25::L_25_Girl)
        .field("P1", &Level_25::P1)
        .field("P2", &Level_25::P2)
        .field("P4", &Level_25::P4);
}

void Level_25::start() {
    setShown(Women, true);
    setShown(L_25_Girl, false);
    setShown(P1, true);
    setShown(P2, true);
    setShown(P4, true);
    setOwnDrawing(true);
    setOwnBoxCollider(true);
    recordStartPostion();
}

void Level_25::onPointerDrag() {
    if (flag) return;
    moveTo(pointerWorld());
}

void Level_25::onTriggerEnter(platform::Collider2D& other) {
    if (!isTarget(other)) return;
    flag = true;
    setShown(Women, false);
    setShown(L_25_Girl, true);
    setShown(P1, false);
    setShown(P2, false);
    setShown(P4, false);
    setOwnDrawing(false);
    setOwnBoxCollider(false);
    if (!isLevelComplete) {
        isLevelComplete = true;
        startCompletionPanel();
    }
}

void Level_25_Dummny_Object::describe(platform::TypeBuilder<Level_25_Dummny_Object>&) {}

void Level_25_Dummny_Object::start() { recordStartPostion(); }

void Level_25_Dummny_Object::update() {
    if (returnOnRelease()) platform::log::info("UP");
}

void Level_25_Dummny_Object::onPointerDrag() {
    Vec3 pointer = pointerWorld();
    moveTo(pointer);
    logVector(pointer);
}

// --- Level_29 ------------------------------------------------------------------------------

void Level_29::describe(platform::TypeBuilder<Level_29>& t) {
    t.field("isLevelComplete", &Level_29::isLevelComplete)
        .field("Before_Object", &Level_29::Before_Object)
        .field("After_Obejct", &Level_29::After_Obejct);
}

void Level_29::start() {
    setShown(Before_Object, true);
    setShown(After_Obejct, false);
    setOwnDrawing(true);
    setOwnPolygonCollider(true);
    recordStartPostion();
}

void Level_29::onPointerDrag() { moveTo(pointerWorld()); }

void Level_29::onTriggerEnter(platform::Collider2D& other) {
    if (!isTarget(other) || isLevelComplete) return;
    isLevelComplete = true;
    setOwnDrawing(false);
    setOwnPolygonCollider(false);
    if (GameObject* before = Before_Object.get(); before && before->childCount() > 0) before->setActive(false);
    setShown(After_Obejct, true);
    startCompletionPanel();
}

// --- Level_30 ------------------------------------------------------------------------------

void Level_30::describe(platform::TypeBuilder<Level_30>& t) {
    t.field("isLevelComplete", &Level_30::isLevelComplete)
        .field("Before_Object", &Level_30::Before_Object)
        .field("L_30_Girl", &Level_30::L_30_Girl)
        .field("L_30_Man", &Level_30::L_30_Man);
}

void Level_30::start() {
    setShown(Before_Object, true);
    setShown(L_30_Girl, false);
    setShown(L_30_Man, false);
    setOwnDrawing(true);
    setOwnPolygonCollider(true);
    recordStartPostion();
}

void Level_30::onPointerDrag() { moveTo(pointerWorld()); }

void Level_30::onTriggerEnter(platform::Collider2D& other) {
    if (!isTarget(other) || isLevelComplete) return;
    isLevelComplete = true;
    setShown(Before_Object, false);
    setShown(L_30_Girl, true);
    setShown(L_30_Man, true);
    setOwnDrawing(false);
    setOwnPolygonCollider(false);
    startCompletionPanel();
}

// --- Level_31 ------------------------------------------------------------------------------

void Level_31::describe(platform::TypeBuilder<Level_31>& t) {
    t.field("isLevelComplete", &Level_31::isLevelComplete)
        .field("After_BG", &Level_31::After_BG)
        .field("Before_BG", &Level_31::Before_BG)
        .field("L_31_Girl", &Level_31::L_31_Girl)
        .field("P2", &Level_31::P2)
        .field("P3", &Level_31::P3)
        .field("P4", &Level_31::P4);
}

void Level_31::start() {
    setShown(After_BG, false);
    setShown(Before_BG, true);
    setShown(L_31_Girl, false);
    setShown(P2, true);
    setShown(P3, true);
    setShown(P4, true);
    setOwnDrawing(true);
    setOwnBoxCollider(true);
    recordStartPostion();
}

void Level_31::onPointerDrag() {
    if (isLevelComplete) return;
    moveTo(pointerWorld());
}

void Level_31::onTriggerEnter(platform::Collider2D& other) {
    if (!isTarget(other)) return;
    setShown(After_BG, true);
    setShown(Before_BG, false);
    setShown(L_31_Girl, true);
    setShown(P2, false);
    setShown(P3, false);
    setShown(P4, false);
    setOwnDrawing(false);
    setOwnBoxCollider(false);
    if (!isLevelComplete) {
        isLevelComplete = true;
        startCompletionPanel();
    }
}

// --- Level_32 ------------------------------------------------------------------------------

void Level_32::describe(platform::TypeBuilder<Level_32>& t) {
    t.field("isLevelComplete", &Level_32::isLevelComplete)
        .field("Kitchen", &Level_32::Kitchen)
        .field("L_32_Girl", &Level_32::L_32_Girl)
        .field("Before_Girl", &Level_32::Before_Girl);
}

void Level_32::start() {
    setShown(Kitchen, false);
    setShown(L_32_Girl, false);
    setShown(Before_Girl, true);
    setOwnDrawing(true);
    setOwnPolygonCollider(true);
    recordStartPostion();
}

void Level_32::onPointerDrag() { moveTo(pointerWorld()); }

void Level_32::onTriggerEnter(platform::Collider2D& other) {
    if (!isTarget(other) || isLevelComplete) return;
    isLevelComplete = true;
    setShown(Kitchen, true);
    setShown(L_32_Girl, true);
    setShown(Before_Girl, false);
    setOwnDrawing(false);
    setOwnPolygonCollider(false);
    startCompletionPanel();
}

// --- Level_33 ------------------------------------------------------------------------------

void Level_33::describe(platform::TypeBuilder<Level_33>& t) {
    t.field("isLevelComplete", &Level_33::isLevelComplete)
        .field("Object", &Level_33::Object)
        .field("Counter", &Level_33::Counter)
        .field("Before_Girls", &Level_33::Before_Girls)
        .field("After_Girls", &Level_33::After_Girls);
}

void Level_33::start() {
    setShown(Before_Girls, true);
    setShown(After_Girls, false);
    setOwnDrawing(true);
    setOwnBoxCollider(true);
    recordStartPostion();
}

void Level_33::onPointerDrag() { moveTo(pointerWorld()); }

void Level_33::onTriggerEnter(platform::Collider2D& other) {
    if (!isTarget(other) || isLevelComplete) return;
    GameObject& item = other.gameObject();
    platform::SpriteRenderer* itemSprite = spriteOf(&item);
    const size_t slot = Counter == 0 ? 0 : 1;
    if (slot < Object.size() && itemSprite)
        if (platform::SpriteRenderer* shown = spriteOf(Object[slot].get())) shown->setPicture(itemSprite->sprite());
    if (itemSprite) itemSprite->setColor(platform::Color::clear());

    if (Counter == 0) {
        Counter = 1;
        // Its collider goes, so the same item cannot be collected twice.
        setEnabledOn<platform::BoxCollider2D>(&item, false);
        return;
    }
    isLevelComplete = true;
    if (itemSprite) itemSprite->setEnabled(false);
    setShown(Before_Girls, false);
    setShown(After_Girls, true);
    setOwnDrawing(false);
    setOwnBoxCollider(false);
    Counter = 0;
    startCompletionPanel();
}

// --- Level_34 ------------------------------------------------------------------------------

void Level_34::describe(platform::TypeBuilder<Level_34>& t) {
    t.field("isLevelComplete", &Level_34::isLevelComplete)
        .field("Before_Girl", &Level_34::Before_Girl)
        .field("L_34_Girl", &Level_34::L_34_Girl)
        .field("L_34_Boy", &Level_34::L_34_Boy);
}

void Level_34::start() {
    setShown(Before_Girl, true);
    setShown(L_34_Girl, false);
    setShown(L_34_Boy, false);
    setOwnDrawing(true);
    setOwnPolygonCollider(true);
    recordStartPostion();
}

void Level_34::onPointerDrag() { moveTo(pointerWorld()); }

void Level_34::onTriggerEnter(platform::Collider2D& other) {
    if (!isTarget(other) || isLevelComplete) return;
    isLevelComplete = true;
    setShown(Before_Girl, false);
    setShown(L_34_Girl, true);
    setShown(L_34_Boy, true);
    setOwnDrawing(false);
    setOwnPolygonCollider(false);
    startCompletionPanel();
}

// --- Level_36 ------------------------------------------------------------------------------

void Level_36::describe(platform::TypeBuilder<Level_36>& t) {
    t.field("isLevelComplete", &Level_36::isLevelComplete)
        .field("ChangeValueY", &Level_36::ChangeValueY)
        .field("IsStop", &Level_36::IsStop)
        .field("Pump", &Level_36::Pump)
        .field("Cloud", &Level_36::Cloud)
        .field("L_35_Girl", &Level_36::L_35_Girl)
        .method("Wait", &Level_36::Wait);
}

void Level_36::start() {
    setShown(Pump, true);
    setAnim(Pump, false);
    setShown(Cloud, true);
    setAnim(Cloud, false);
    setShown(L_35_Girl, false);
    setAnim(L_35_Girl, false);
    recordStartPostion();
}

void Level_36::update() {
    returnOnRelease();
    if (!isLevelComplete || IsStop) return;
    GameObject* pump = Pump.get();
    setEnabledOn<platform::BoxCollider2D>(pump, false);
    setEnabledOn<platform::SpriteRenderer>(pump, false);
    setEnabledOn<platform::SpriteRenderer>(childOf(Pump, 0), false);
    setEnabledOn<platform::SpriteRenderer>(childOf(Pump, 1), false);
    setShown(Cloud, false);
    playAnim(L_35_Girl, "L_36_Girl_After");
    startCompletionPanel();
    IsStop = true;
}

void Level_36::onPointerDrag() {
    // The handle runs in its slot: only the pointer's x counts.
    moveTo({pointerWorld().x, ChangeValueY, 0});
}

void Level_36::onTriggerEnter(platform::Collider2D& other) {
    if (!isTarget(other) || isLevelComplete) return;
    setShown(Pump, true);
    setAnim(Pump, true);
    setShown(Cloud, true);
    setAnim(Cloud, true);
    if (GameObject* c = childOf(Cloud, 0)) c->setActive(false);
    setShown(L_35_Girl, true);
    setAnim(L_35_Girl, true);
    playAnim(L_35_Girl, "L_36_Girl");
    invoke("Wait", 0.5f);
}

void Level_36::Wait() { isLevelComplete = true; }

// --- Moveobject ----------------------------------------------------------------------------

void Moveobject::describe(platform::TypeBuilder<Moveobject>& t) {
    t.field("flag", &Moveobject::flag).field("isLevelComplete", &Moveobject::isLevelComplete);
}

void Moveobject::onPointerDrag() {
    if (flag) return;
    transform().setPosition(pointerOnPicture(engine()));
}

void Moveobject::onCollisionEnter(platform::Collider2D&) {
    // Only the piece tagged "cloud" completes; what it touches does not matter.
    if (tag() != "cloud") return;
    flag = true;
    if (isLevelComplete) return;
    isLevelComplete = true;
    if (GameScript* game = GameScript::instance.get()) game->leveComplete();
}

WOBBLE_COMPONENT(Moveobject_Level_5)
WOBBLE_COMPONENT(Level_23)
WOBBLE_COMPONENT(Level_24)
WOBBLE_COMPONENT(Level_25)
WOBBLE_COMPONENT(Level_25_Dummny_Object)
WOBBLE_COMPONENT(Level_29)
WOBBLE_COMPONENT(Level_30)
WOBBLE_COMPONENT(Level_31)
WOBBLE_COMPONENT(Level_32)
WOBBLE_COMPONENT(Level_33)
WOBBLE_COMPONENT(Level_34)
WOBBLE_COMPONENT(Level_36)
WOBBLE_COMPONENT(Moveobject)

}  // namespace wobble
