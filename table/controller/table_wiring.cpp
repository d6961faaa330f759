/*
 * Puts the table's managers on one object and gives each its scene objects, templates and tuning.
 * The players and the round come first, then the optional bots and card and chip views, then the
 * effects. The controller is made before the panels, because the action panel is built against it
 * and the bet panel is stored in it. A part the caller leaves out keeps its pointer null in the
 * returned struct.
 */
#include "table/controller/table_wiring.h"

#include "content/art_catalogue.h"
#include "platform/game_object.h"
#include "round/bot_controller.h"
#include "round/player_manager.h"
#include "round/razuzo_manager.h"
#include "table/cards/card_templates.h"
#include "table/cards/razuzo_card_manager.h"
#include "table/chips/chip_templates.h"
#include "table/chips/razuzo_chip_manager.h"
#include "table/controller/razuzo_game_state.h"
#include "table/controller/table_layout.h"
#include "table/effects/razuzo_animation_manager.h"
#include "table/panels/panel_templates.h"

namespace razuzo {

namespace {
// A card crosses the table in about half a second (the construction default, 0.2, takes
// five).
constexpr float kCardSpeed = 2.0f;
}  // namespace

TableManagers wireTableManagers(platform::GameObject& managers, const TableParts& parts) {
  TableManagers made;
  made.players = &managers.addComponent<PlayerManager>();
  made.players->listGamePlayer = parts.seats;
  made.players->listPosChip = parts.chipPlaces;
  made.players->listPosCard = parts.cardPlaces;
  made.players->listPosPlayer = parts.seatPlaces;
  made.round = &managers.addComponent<RazuzoManager>();
  if (parts.bots) made.bots = &managers.addComponent<BotController>();

  if (parts.cardAndChipViews) {
    made.cards = &managers.addComponent<RazuzoCardManager>();
    made.cards->cardStackPrefab = makeCardStackTemplate();
    made.cards->cardPrefab = makeFlyingCardTemplate();
    made.cards->pointCardPrefab = makePointLabelTemplate();
    made.cards->blackJackPrefab = makeBlackjackMarkerTemplate();
    made.cards->bustPrefab = makeBustMarkerTemplate();
    made.cards->speedMove = kCardSpeed;
    made.cards->trash = parts.trash;
    made.cards->trashCanvas = parts.trashCanvas;

    made.chips = &managers.addComponent<RazuzoChipManager>();
    made.chips->chipPrefab = makeChipTemplate();
    made.chips->txMoneyViewPrefab = makeBetLabelTemplate();
    made.chips->panelTextMoneyParent = parts.moneyLabels;
    // Replaces the chip manager's default step of 0.3: ten steps come to 0.8 instead of 3.
    made.chips->deltaPosChip = TableSizes::chipPileStep;
  }

  made.effects = &managers.addComponent<RazuzoAnimationManager>();
  made.effects->winPrefab = makeResultEffectTemplate(content::Art::EffectWin);
  made.effects->losePrefab = makeResultEffectTemplate(content::Art::EffectLose);
  made.effects->drawPrefab = makeResultEffectTemplate(content::Art::EffectDraw);
  made.effects->trashCanvas = parts.trashCanvas;

  made.controller = &managers.addComponent<RazuzoGameState>();
  // With no bet panel the controller's pointer stays null; its onPlayerBet then still tells the
  // round's observers the quick bets and starts the countdown, but shows no buttons.
  if (parts.betPanel) {
    made.bets = &buildMoneyBetPanel(*parts.betPanel);
    made.controller->btMoneyBetController = made.bets;
  }
  if (parts.actionPanel) made.actions = &buildActionPanel(*parts.actionPanel, *made.controller);
  if (parts.popup) {
    made.popup = &buildNoticePopup(*parts.popup);
    // The effects get the popup's scene object, while the returned struct holds the controller
    // built on it.
    made.effects->popupNotice = parts.popup;
  }
  return made;
}

}  // namespace razuzo
