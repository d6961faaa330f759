/*
 * Watches the screen's aspect and the cloth's picture each frame, and acts only when one of them
 * differs from what it last noted. A new aspect gives a new TableLayout, which relayout applies:
 * fixed parts are set to their new places, while what the round has put down is shifted by the
 * difference between old and new. That makes the stored layout the base of every shift, so it must
 * always describe where the table stands now.
 */
#include "shell/table_layout_controller.h"

#include <cmath>

#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "shell/table_backgrounds.h"
#include "table/cards/razuzo_card_manager.h"
#include "table/chips/razuzo_chip_manager.h"
#include "table/panels/panel_clips.h"

namespace razuzo {

namespace {

using platform::GameObject;
using platform::Vec3;

void moveBy(GameObject* object, Vec3 delta) {
  if (object) object->setPosition(object->position() + delta);
}

// A hand with nothing in this map is skipped.
void moveEntry(const std::map<int, GameObject*>& map, int id, Vec3 delta, bool children) {
  const auto found = map.find(id);
  if (found == map.end()) return;
  if (!children) {
    moveBy(found->second, delta);
    return;
  }
  // A chip stack stands at the origin; its chips carry the places.
  for (GameObject* chip : found->second->children()) moveBy(chip, delta);
}

// Both ends of the slide move together. If the panel hides 7 below its shown place, it still hides
// 7 below the new one. A panel without such clips is simply set down at its shown place.
void relocatePanel(GameObject* panel, Vec3 shown) {
  if (!panel) return;
  auto* animator = panel->getComponent<platform::Animator>();
  auto* clips = animator ? dynamic_cast<PanelClips*>(animator->clips()) : nullptr;
  if (!clips) {
    panel->setLocalPosition(shown);
    return;
  }
  clips->relocate(*panel, shown, shown + (clips->hiddenPlace() - clips->shownPlace()));
}

}  // namespace

void TableLayoutController::update() {
  if (letterbox && background && background->sprite.name != edgeFor_) {
    // The cloth changes from the settings panel.
    edgeFor_ = background->sprite.name;
    platform::Sprite edge = feltEdgeSprite(edgeFor_);
    if (edge.name != letterbox->sprite.name) letterbox->sprite = std::move(edge);
  }
  const platform::Camera camera(engine().screenWidth(), engine().screenHeight());
  // The first frame only notes the aspect the scene was built for.
  if (aspect_ == 0.0f) aspect_ = camera.aspect();
  // Resizing at the same aspect changes nothing here; the small tolerance keeps rounding from
  // causing a new layout.
  if (std::fabs(camera.aspect() - aspect_) < 1e-4f) return;
  aspect_ = camera.aspect();
  relayout(TableLayout::forAspect(aspect_));
}

void TableLayoutController::relayout(const TableLayout& next) {
  RazuzoCardManager* cards = RazuzoCardManager::Instance.get();
  RazuzoChipManager* chips = RazuzoChipManager::Instance.get();
  for (int id = 0; id < TableLayout::kHands; ++id) {
    const auto index = static_cast<std::size_t>(id);
    // Shifts keep each card's own offset: if the place goes from x -4 to -5, a card at -3.4 goes
    // to -4.4.
    const Vec3 cardDelta = next.cardPlaces[index] - layout.cardPlaces[index];
    const Vec3 chipDelta = next.chipPlaces[index] - layout.chipPlaces[index];
    if (index < places.cardPlaces.size()) places.cardPlaces[index]->setLocalPosition(next.cardPlaces[index]);
    if (index < places.chipPlaces.size()) places.chipPlaces[index]->setLocalPosition(next.chipPlaces[index]);
    if (index < places.seatPlaces.size()) {
      places.seatPlaces[index]->setLocalPosition(
          seatMark(next.seatPlaces[index], engine().screenWidth(), engine().screenHeight()));
    }
    if (index < seatObjects.size()) seatObjects[index]->setLocalPosition(next.seatPlaces[index]);
    if (cards) {
      moveEntry(cards->mapPlayerIdCardStack, id, cardDelta, false);
      moveEntry(cards->mapPlayerPointView, id, cardDelta, false);
    }
    if (chips) {
      // Bets and insurances are stacks, so their chips are moved one by one; the views below move
      // whole.
      moveEntry(chips->mapPlayerChipBet, id, chipDelta, true);
      moveEntry(chips->mapPlayerChipInsurance, id, chipDelta, true);
      moveEntry(chips->mapPlayerViewBet, id, chipDelta, false);
      moveEntry(chips->mapPlayerViewInsurance, id, chipDelta, false);
    }
  }
  if (background) background->size = next.background;
  if (deck) deck->setLocalPosition(next.deck);
  if (settingsButton) settingsButton->setLocalPosition(next.settingsButton);
  relocatePanel(places.betPanel, next.quickBetPanel);
  relocatePanel(places.actionPanel, next.actionPanel);
  // Must come last, as the shifts above are measured from the old layout.
  layout = next;
}

}  // namespace razuzo
