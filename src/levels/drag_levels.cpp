/*
 * Runs the levels solved by dragging a piece onto something, and the helpers around such pieces.
 * DragToTarget holds the common course: start sets the opening picture and remembers the resting
 * place, a drag moves the piece through follow, a release sends it back, and a trigger contact
 * with a "Player" object goes to touchTarget, whose true result marks the level solved and starts
 * the completion panel. Level types plug in through showStartState, touchTarget, follow and
 * update. SnapBackReaction, FittedPart, TetherLine and TakenFromHintButton serve single pieces or
 * props, while Moveobject completes its level on a collision, without DragToTarget.
 */
#include "levels/drag_levels.h"

#include <cstdio>

#include "game/game_script.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/physics/collider2d.h"
#include "platform/render/line_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"

namespace wobble {

using platform::BoxCollider2D;
using platform::GameObject;
using platform::SpriteRenderer;
using platform::Vec3;

namespace {

SpriteRenderer *spriteOf(GameObject *object) {
  return object ? object->getComponent<SpriteRenderer>() : nullptr;
}

// Sprite drawing and box collider of an object go on and off together.
void setDrawnAndSolid(GameObject *object, bool on) {
  setEnabledOn<SpriteRenderer>(object, on);
  setEnabledOn<BoxCollider2D>(object, on);
}

} // namespace

// --- shared
// ------------------------------------------------------------------------------

void DragToTarget::start() {
  showStartState();
  setOwnPieceShown(true);
  // Every release brings the piece back to this point, until setStartSpot names another.
  StartPosition = transform().position();
}

// A type that overrides update has to call this or returnOnRelease itself, or its piece stays
// where it was let go.
void DragToTarget::update() { returnOnRelease(); }

void DragToTarget::onPointerDrag() {
  if (dragLocked())
    return;
  // The drag call repeats while the piece is held; carried_ lets the pickup sound play once, until
  // a release clears it.
  if (!carried_)
    platform::audio(engine()).play("pickup");
  carried_ = true;
  follow(pointerOnPicture(engine()));
}

// The tag is looked for on the object touched, not on the piece. A false from touchTarget means
// the level is not solved by this contact: the piece stays drawn and no panel starts, which is how
// Level_33 waits for a second item and Level_36 for its timer.
void DragToTarget::onTriggerEnter(platform::Collider2D &other) {
  if (other.gameObject().tag != "Player")
    return;
  if (isLevelComplete && later_ == LaterContacts::Ignored)
    return;
  if (!touchTarget(other.gameObject()))
    return;
  setOwnPieceShown(false);
  // Under ReapplyAfterState a contact after solving gets this far: touchTarget has set the solved
  // picture again, but the panel must not be started twice.
  if (isLevelComplete)
    return;
  isLevelComplete = true;
  startCompletionPanel();
}

// Returns true only in the frame of a release, so overrides can hang their own step on it. Any
// release resets the position, even one that ends a tap elsewhere; the drop sound needs a carried
// piece.
bool DragToTarget::returnOnRelease() {
  if (!engine().input().pointerReleased())
    return false;
  if (carried_)
    platform::audio(engine()).play("drop");
  carried_ = false;
  moveTo(StartPosition);
  return true;
}

void DragToTarget::moveTo(Vec3 world) { transform().setPosition(world); }

// Moves the resting place. A piece within 0.0001 of the old spot counts as resting and goes along;
// one in the player's hand keeps its place and returns to the new spot on release.
void DragToTarget::setStartSpot(Vec3 spot) {
  if (platform::distance(transform().position(), StartPosition) < 1e-4f)
    moveTo(spot);
  StartPosition = spot;
}

void DragToTarget::setOwnPieceShown(bool shown) {
  // NotSwitched leaves the sprite alone as well as the collider, so such a piece stays visible
  // after solving unless its level hides it.
  if (collider_ == OwnCollider::NotSwitched)
    return;
  setEnabledOn<SpriteRenderer>(&gameObject(), shown);
  if (collider_ == OwnCollider::Box)
    setEnabledOn<BoxCollider2D>(&gameObject(), shown);
  if (collider_ == OwnCollider::Polygon)
    setEnabledOn<platform::PolygonCollider2D>(&gameObject(), shown);
}

void DragToTarget::logPosition(Vec3 v) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)",
                static_cast<double>(v.x), static_cast<double>(v.y),
                static_cast<double>(v.z));
  platform::log::info(text);
}

// --- Moveobject_Level_5
// --------------------------------------------------------------------

Moveobject_Level_5::Moveobject_Level_5()
    : DragToTarget(OwnCollider::NotSwitched, LaterContacts::ReapplyAfterState,
                   PanelWait::own()) {}

void Moveobject_Level_5::describe(
    platform::TypeBuilder<Moveobject_Level_5> &t) {
  describeCompletion(t);
  t.field("flag", &Moveobject_Level_5::flag)
      .field("ItemGameObject", &Moveobject_Level_5::ItemGameObject)
      .field("Level_5_Girl", &Moveobject_Level_5::Level_5_Girl)
      .field("Blue", &Moveobject_Level_5::Blue)
      .field("Red", &Moveobject_Level_5::Red)
      .field("Flag", &Moveobject_Level_5::Flag);
}

void Moveobject_Level_5::showStartState() {
  setDrawnAndSolid(ItemGameObject.get(), true);
  switchPicture({paused(Level_5_Girl)});
}

bool Moveobject_Level_5::touchTarget(GameObject &) {
  // The item loses its drawing and box collider but its object stays active. The constructor picks
  // NotSwitched, so this is where it is taken away.
  setDrawnAndSolid(ItemGameObject.get(), false);
  switchPicture(
      {animated(Level_5_Girl), hidden(Blue), shown(Red), shown(Flag)});
  flag = true;
  return true;
}

// --- Level_23
// ------------------------------------------------------------------------------

Level_23::Level_23()
    : DragToTarget(OwnCollider::NotSwitched, LaterContacts::ReapplyAfterState) {
}

void Level_23::describe(platform::TypeBuilder<Level_23> &t) {
  describeCompletion(t);
  t.field("flag", &Level_23::flag)
      .field("Other_Object", &Level_23::Other_Object)
      .field("BG_2", &Level_23::BG_2)
      .field("Girls", &Level_23::Girls);
}

void Level_23::showSocket(bool shown) {
  if (GameObject *c = childOf(Other_Object, 0))
    c->setActive(shown);
  // Child 1 loses only its sprite and box collider and stays active, unlike its three siblings,
  // which are switched off as whole objects. The children are found by index, so their order in
  // the template matters.
  setDrawnAndSolid(childOf(Other_Object, 1), shown);
  if (GameObject *c = childOf(Other_Object, 2))
    c->setActive(shown);
  if (GameObject *c = childOf(Other_Object, 3))
    c->setActive(shown);
}

void Level_23::showStartState() {
  showSocket(true);
  switchPicture({hidden(BG_2), hidden(Girls)});
}

bool Level_23::touchTarget(GameObject &) {
  flag = true;
  showSocket(false);
  switchPicture({shown(BG_2), shown(Girls)});
  return true;
}

// --- Level_24
// ------------------------------------------------------------------------------

Level_24::Level_24()
    : DragToTarget(OwnCollider::Box, LaterContacts::ReapplyAfterState) {}

void Level_24::describe(platform::TypeBuilder<Level_24> &t) {
  describeCompletion(t);
  t.field("flag", &Level_24::flag)
      .field("Girl_Image", &Level_24::Girl_Image)
      .field("Man_Image", &Level_24::Man_Image)
      .field("Girl", &Level_24::Girl)
      .field("Man", &Level_24::Man)
      .field("Move_Pato_After", &Level_24::Move_Pato_After);
}

void Level_24::showStartState() {
  switchPicture({shown(Girl_Image), shown(Man_Image), hidden(Girl), hidden(Man),
                 hidden(Move_Pato_After)});
}

void Level_24::update() {
  // Stands in for the base update, whose whole work is this one call.
  if (returnOnRelease())
    platform::log::info("UP");
}

void Level_24::follow(Vec3 pointer) {
  // It slides on the floor line, and only on the left half of the room.
  if (pointer.x >= 0)
    return;
  // A pointer at (-1.5, 2) puts the piece at (-1.5, 0). At x of 0 or more nothing moves, so the
  // piece waits at its last place on the left.
  moveTo({pointer.x, 0, 0});
  logPosition(pointer);
  platform::log::info("MOuse");
}

bool Level_24::touchTarget(GameObject &) {
  flag = true;
  switchPicture({shown(Move_Pato_After), hidden(Girl_Image), hidden(Man_Image),
                 shown(Girl), shown(Man)});
  return true;
}

// --- Level_25 and its decoys
// -----------------------------------------------------------------

Level_25::Level_25()
    : DragToTarget(OwnCollider::Box, LaterContacts::ReapplyAfterState) {}

void Level_25::describe(platform::TypeBuilder<Level_25> &t) {
  describeCompletion(t);
  t.field("flag", &Level_25::flag)
      .field("Women", &Level_25::Women)
      .field("L_25_Girl", &Level_25::L_25_Girl)
      .field("P1", &Level_25::P1)
      .field("P2", &Level_25::P2)
      .field("P4", &Level_25::P4);
}

void Level_25::showStartState() {
  switchPicture(
      {shown(Women), hidden(L_25_Girl), shown(P1), shown(P2), shown(P4)});
}

bool Level_25::touchTarget(GameObject &) {
  flag = true;
  switchPicture(
      {hidden(Women), shown(L_25_Girl), hidden(P1), hidden(P2), hidden(P4)});
  return true;
}

Level_25_Dummy_Object::Level_25_Dummy_Object()
    : DragToTarget(OwnCollider::NotSwitched, LaterContacts::Ignored) {}

void Level_25_Dummy_Object::describe(
    platform::TypeBuilder<Level_25_Dummy_Object> &) {}

void Level_25_Dummy_Object::update() {
  // A decoy goes back on release as the real piece does.
  if (returnOnRelease())
    platform::log::info("UP");
}

void Level_25_Dummy_Object::follow(Vec3 pointer) {
  moveTo(pointer);
  logPosition(pointer);
}

// --- Level_29
// ------------------------------------------------------------------------------

Level_29::Level_29()
    : DragToTarget(OwnCollider::Polygon, LaterContacts::Ignored) {}

void Level_29::describe(platform::TypeBuilder<Level_29> &t) {
  describeCompletion(t);
  t.field("Before_Object", &Level_29::Before_Object)
      .field("After_Obejct", &Level_29::After_Object);
}

void Level_29::showStartState() {
  switchPicture({shown(Before_Object), hidden(After_Object)});
}

bool Level_29::touchTarget(GameObject &) {
  // The rain goes only when there is rain to take away.
  if (childOf(Before_Object, 0))
    setShown(Before_Object, false);
  // Shown whether or not the object before it was taken away, so the level always gets its solved
  // picture.
  setShown(After_Object, true);
  return true;
}

// --- Level_30, Level_32, Level_34
// ------------------------------------------------------------

SwapOneForTwo::SwapOneForTwo()
    : DragToTarget(OwnCollider::Polygon, LaterContacts::Ignored) {}

void SwapOneForTwo::showStartState() {
  // The opening picture is the exact reverse of the solved one in touchTarget; an object added to
  // one list belongs in the other too.
  switchPicture({shown(before_), hidden(after_), hidden(alsoAfter_)});
}

bool SwapOneForTwo::touchTarget(GameObject &) {
  switchPicture({hidden(before_), shown(after_), shown(alsoAfter_)});
  return true;
}

// --- Level_31
// ------------------------------------------------------------------------------

Level_31::Level_31()
    : DragToTarget(OwnCollider::Box, LaterContacts::ReapplyAfterState) {}

void Level_31::describe(platform::TypeBuilder<Level_31> &t) {
  describeCompletion(t);
  t.field("After_BG", &Level_31::After_BG)
      .field("Before_BG", &Level_31::Before_BG)
      .field("L_31_Girl", &Level_31::L_31_Girl)
      .field("P2", &Level_31::P2)
      .field("P3", &Level_31::P3)
      .field("P4", &Level_31::P4);
}

void Level_31::showStartState() {
  switchPicture({hidden(After_BG), shown(Before_BG), hidden(L_31_Girl),
                 shown(P2), shown(P3), shown(P4)});
}

bool Level_31::touchTarget(GameObject &) {
  switchPicture({shown(After_BG), hidden(Before_BG), shown(L_31_Girl),
                 hidden(P2), hidden(P3), hidden(P4)});
  return true;
}

// --- Level_33
// ------------------------------------------------------------------------------

Level_33::Level_33() : DragToTarget(OwnCollider::Box, LaterContacts::Ignored) {}

void Level_33::describe(platform::TypeBuilder<Level_33> &t) {
  describeCompletion(t);
  t.field("Object", &Level_33::Object)
      .field("Counter", &Level_33::Counter)
      .field("Before_Girls", &Level_33::Before_Girls)
      .field("After_Girls", &Level_33::After_Girls);
}

void Level_33::showStartState() {
  switchPicture({shown(Before_Girls), hidden(After_Girls)});
}

// Needs two contacts. The first copies the item's picture into Object[0], sets Counter to 1 and
// returns false, so play goes on. The second fills Object[1], swaps the girls, sets Counter back
// to 0 and returns true. A missing slot or sprite skips the copying only; the contact still
// counts.
bool Level_33::touchTarget(GameObject &item) {
  SpriteRenderer *itemSprite = spriteOf(&item);
  const size_t slot = Counter == 0 ? 0 : 1;
  if (slot < Object.size() && itemSprite)
    if (SpriteRenderer *shownInSlot = spriteOf(Object[slot].get()))
      shownInSlot->setPicture(itemSprite->sprite());
  // The item vanishes by colour here, after its picture has been handed to the slot; its renderer
  // stays enabled on the first contact.
  if (itemSprite)
    itemSprite->setColor(platform::Color::clear());

  if (Counter == 0) {
    Counter = 1;
    // Its collider goes, so the same item cannot be collected twice.
    setEnabledOn<BoxCollider2D>(&item, false);
    return false;
  }
  if (itemSprite)
    itemSprite->setEnabled(false);
  switchPicture({hidden(Before_Girls), shown(After_Girls)});
  Counter = 0;
  return true;
}

// --- Level_36
// ------------------------------------------------------------------------------

Level_36::Level_36()
    : DragToTarget(OwnCollider::NotSwitched, LaterContacts::Ignored) {}

void Level_36::describe(platform::TypeBuilder<Level_36> &t) {
  describeCompletion(t);
  t.field("ChangeValueY", &Level_36::ChangeValueY)
      .field("IsStop", &Level_36::IsStop)
      .field("Pump", &Level_36::Pump)
      .field("Cloud", &Level_36::Cloud)
      .field("L_35_Girl", &Level_36::L_35_Girl)
      .method("Wait", &Level_36::Wait);
}

void Level_36::showStartState() {
  // Each object is shown first and then paused, so it is visible but still until touchTarget sets
  // it moving.
  switchPicture({shown(Pump), paused(Pump), shown(Cloud), paused(Cloud),
                 hidden(L_35_Girl), paused(L_35_Girl)});
}

// Carries the end of the level, because touchTarget returns false and the base never starts the
// panel. Once Wait has set isLevelComplete, the next update clears the pump and cloud, plays the
// closing animation and starts the panel. IsStop then keeps later frames from doing it again.
void Level_36::update() {
  DragToTarget::update();
  if (!isLevelComplete || IsStop)
    return;
  GameObject *pump = Pump.get();
  setDrawnAndSolid(pump, false);
  setEnabledOn<SpriteRenderer>(childOf(Pump, 0), false);
  setEnabledOn<SpriteRenderer>(childOf(Pump, 1), false);
  setShown(Cloud, false);
  playAnimation(L_35_Girl, "L_36_Girl_After");
  startCompletionPanel();
  IsStop = true;
}

void Level_36::follow(Vec3 pointer) {
  // The handle runs in its slot: only the pointer's x counts.
  moveTo({pointer.x, ChangeValueY, 0});
}

bool Level_36::touchTarget(GameObject &) {
  switchPicture({shown(Pump), animated(Pump), shown(Cloud), animated(Cloud)});
  if (GameObject *c = childOf(Cloud, 0))
    c->setActive(false);
  switchPicture({shown(L_35_Girl), animated(L_35_Girl)});
  playAnimation(L_35_Girl, "L_36_Girl");
  // Solved half a second on, when Wait() has run: see update().
  invoke("Wait", 0.5f);
  return false;
}

// Started by name through invoke, so the name registered in describe and the one in touchTarget
// must stay the same. It only sets the flag; update does the rest.
void Level_36::Wait() { isLevelComplete = true; }

// --- wrong moves, fitted parts, the Hint button's bulb
// --------------------------------------

void SnapBackReaction::describe(platform::TypeBuilder<SnapBackReaction> &t) {
  t.field("Reaction", &SnapBackReaction::Reaction)
      .field("seconds", &SnapBackReaction::seconds);
}

// Shows the reaction when a dragged piece is let go without having been used. The running reaction
// is advanced first, since most frames return early.
void SnapBackReaction::update() {
  showing_.update(engine(), Reaction);
  if (!dragged_ || !engine().input().pointerReleased())
    return;
  dragged_ = false;
  // A piece that reached its target is no longer drawn: that was no wrong move.
  const SpriteRenderer *sprite = spriteOf(&gameObject());
  // The enabled flag is the sign of use, so a piece whose sprite stays enabled after its contact
  // still gets the reaction on release. An object without a sprite gets it too.
  if (sprite && !sprite->enabled())
    return;
  showing_.show(engine(), Reaction, seconds);
}

void FittedPart::describe(platform::TypeBuilder<FittedPart> &t) {
  t.field("Socket", &FittedPart::Socket)
      .field("Fitted", &FittedPart::Fitted)
      .field("Loose", &FittedPart::Loose)
      .field("isFitted", &FittedPart::isFitted);
}

void FittedPart::start() {
  // Taken once, before any drag, as the place an unfitted part returns to.
  home_ = transform().position();
  switchPicture({hidden(Fitted), shown(Loose)});
}

void FittedPart::update() {
  // After fitting, neither a release nor a drag moves the part any more.
  if (!isFitted && engine().input().pointerReleased())
    transform().setPosition(home_);
}

void FittedPart::onPointerDrag() {
  if (!isFitted)
    transform().setPosition(pointerOnPicture(engine()));
}

void FittedPart::onTriggerEnter(platform::Collider2D &other) {
  // The socket is matched as an object and not by tag, so several parts can each have their own
  // socket.
  if (isFitted || &other.gameObject() != Socket.get())
    return;
  isFitted = true;
  // Box and polygon colliders are both switched off, as a part may carry either kind. The object
  // itself stays active, and the Fitted picture takes its place.
  setDrawnAndSolid(&gameObject(), false);
  setEnabledOn<platform::PolygonCollider2D>(&gameObject(), false);
  switchPicture({shown(Fitted), hidden(Loose)});
}

void TetherLine::describe(platform::TypeBuilder<TetherLine> &t) {
  t.field("from", &TetherLine::from)
      .field("to", &TetherLine::to)
      .field("sag", &TetherLine::sag);
}

// Redraws the line in lateUpdate, after the frame's updates, so it follows ends that moved in this
// frame. If either end or the renderer is missing, the line keeps its last shape.
void TetherLine::lateUpdate() {
  auto *line = gameObject().getComponent<platform::LineRenderer>();
  const GameObject *a = from.get();
  const GameObject *b = to.get();
  if (!line || !a || !b)
    return;
  constexpr int kPoints = 9;
  if (line->positionCount() != kPoints)
    line->setPositionCount(kPoints);
  const Vec3 p = a->transform().position(), q = b->transform().position();
  for (int i = 0; i < kPoints; ++i) {
    // Nine points give t in steps of 1/8. The factor 4t(1-t) is 0 at both ends, 0.75 at t = 0.25
    // and 1 in the middle, so the line meets its ends and hangs exactly sag below the straight
    // line at its centre.
    float t = static_cast<float>(i) / (kPoints - 1);
    line->setPosition(i, {p.x + (q.x - p.x) * t,
                          p.y + (q.y - p.y) * t - sag * 4 * t * (1 - t), 0});
  }
}

void TakenFromHintButton::describe(
    platform::TypeBuilder<TakenFromHintButton> &) {}

void TakenFromHintButton::showIcon(bool shown) {
  setEnabledOn<platform::UiImage>(icon_.get(), shown);
}

// Keeps an unused piece resting on the Hint button and decides which of the two is seen. It finds
// the icon, ties the piece's start spot and size to the icon while no pointer is held, then shows
// either the icon or the sprite, never both.
void TakenFromHintButton::update() {
  // Asked again each frame until it succeeds, since the GameScript may not be there yet.
  if (!icon_)
    if (GameScript *game = GameScript::instanceIn(engine()))
      icon_ = platform::Ref<GameObject>(game->hintIcon());
  GameObject *icon = icon_.get();
  auto *piece = gameObject().getComponent<DragToTarget>();
  SpriteRenderer *sprite = spriteOf(&gameObject());
  auto *rect = icon ? icon->getComponent<platform::UiRect>() : nullptr;
  if (!sprite)
    return;
  if (!piece || !rect) {
    // No Hint button to sit on (a scene without one): the piece is drawn where
    // the level put it.
    platform::Color tint = sprite->tint;
    tint.a = 1.0f;
    sprite->setColor(tint);
    return;
  }
  const auto &camera = engine().camera();
  // The spot is worked out anew in every frame without a touch, so the piece follows the button if
  // the layout changes. During a drag both spot and size stay fixed.
  if (!engine().input().pointerHeld()) {
    const platform::Rect onScreen = rect->screenRect();
    Vec3 centre = camera.screenToWorld(onScreen.center());
    Vec3 corner = camera.screenToWorld({onScreen.x, onScreen.y});
    piece->setStartSpot({centre.x, centre.y, 0});
    // Twice the distance from centre to edge is the button's height in world units: a centre at y
    // = -4 and a corner at y = -4.5 give a square of side 1.
    float across = 2 * std::abs(centre.y - corner.y);
    sprite->setSize({across, across});
  }
  // Resting on the button, the button draws the bulb (the level is drawn below
  // the screen's buttons); anywhere else, or once used, the button has none.
  const bool home =
      platform::distance(transform().position(), piece->startSpot()) < 1e-3f &&
      !piece->isLevelComplete;
  showIcon(home);
  platform::Color tint = sprite->tint;
  // Only the alpha changes. The sprite's enabled flag is left alone, because DragToTarget and
  // SnapBackReaction use it to tell a spent piece.
  tint.a = home ? 0.0f : 1.0f;
  sprite->setColor(tint);
}

// Gives the button its bulb back; otherwise a piece destroyed after use or in mid-drag would leave
// the icon hidden.
void TakenFromHintButton::onDestroy() { showIcon(true); }

// --- Moveobject
// ----------------------------------------------------------------------------

void Moveobject::describe(platform::TypeBuilder<Moveobject> &t) {
  t.field("flag", &Moveobject::flag)
      .field("isLevelComplete", &Moveobject::isLevelComplete);
}

void Moveobject::onPointerDrag() {
  // Once the collision has set flag the piece stays where it is. Before that it stays wherever it
  // is dropped, as nothing here returns it.
  if (flag)
    return;
  transform().setPosition(pointerOnPicture(engine()));
}

void Moveobject::onCollisionEnter(platform::Collider2D &) {
  // Only the piece tagged "cloud" completes; what it touches does not matter.
  if (tag() != "cloud")
    return;
  flag = true;
  // Further collisions end here, so leveComplete is called once.
  if (isLevelComplete)
    return;
  isLevelComplete = true;
  if (GameScript *game = GameScript::instanceIn(engine()))
    game->leveComplete();
}

} // namespace wobble
