#include "table/panels/turn_prompt.h"

#include <algorithm>

#include "platform/animator.h"
#include "platform/button.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/image_element.h"
#include "platform/text_label.h"
#include "round/razuzo_manager.h"
#include "rules/card_hand_ranking.h"
#include "rules/player_ids.h"
#include "table/controller/razuzo_game_state.h"
#include "table/controller/table_layout.h"
#include "table/panels/bt_money_bet_controller.h"
#include "table/panels/bt_user_action_controller.h"

namespace razuzo {

namespace {

// Above the row of buttons, clear of their key hints.
constexpr platform::Vec3 kPromptPlace{0.0f, 1.3f, 0.0f};
constexpr platform::Vec2 kPromptBox{9.0f, 0.75f};
constexpr float kPromptTextSize = 0.6f;

bool shown(const platform::Animator* animator) { return animator && animator->getBool("isShow"); }

template <class T>
bool holds(const std::vector<T>& items, const T& item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

// The user has taken an action on their hand this round.
bool userActed(const RazuzoManager& round) {
  if (holds(round.listUserSelectStand, kUserId) || holds(round.listUserSelectDouble, kUserId) ||
      holds(round.listUserSelectInsurance, kUserId)) {
    return true;
  }
  const auto hand = round.mapUserCards.find(kUserId);
  return hand != round.mapUserCards.end() && CardHandRanking::totalNumberHandCards(hand->second) > 2;
}

void setShown(platform::GameObject* object, bool on) {
  if (object && object->activeSelf() != on) object->setActive(on);
}

}  // namespace

platform::GameObject& TurnPrompt::addPrompt(platform::GameObject& panel, const char* text) {
  platform::GameObject& prompt = panel.engine().createObject("tx_prompt", &panel);
  prompt.setLocalPosition(kPromptPlace);
  auto& label = prompt.addComponent<platform::TextLabel>();
  label.text = text;
  label.size = kPromptBox;
  label.fontSize = kPromptTextSize;
  label.bold = true;
  label.colour = {1.0f, 0.9f, 0.55f, 1.0f};
  label.outlineWidth = 0.05f;
  prompt.setActive(false);
  return prompt;
}

void TurnPrompt::update() {
  const RazuzoManager* round = RazuzoManager::Instance.get();
  const RazuzoGameState* controller = RazuzoGameState::Instance.get();
  const BtMoneyBetController* bets = controller ? controller->btMoneyBetController : nullptr;
  const BtUserActionController* actions = BtUserActionController::Instance.get();
  const platform::Animator* actionsShown = actions ? actions->getComponent<platform::Animator>() : nullptr;
  const GameStates state = round ? round->getGameState() : GameStates::GAME_START;
  // The table waits for the user's bet while the quick bets are up, and for their move while
  // the actions are up and a press would count.
  const bool betting =
      round && state == GameStates::PLAYER_BET && bets && shown(bets->animaControl) && !round->mapBet.contains(kUserId);
  const bool moving = round && state == GameStates::PLAYER_DRAW_ONE_MORE_CARD && shown(actionsShown);
  // The action panel comes up as the deal's animation ends, a moment before the round lets
  // the seats act: its buttons stay greyed until a press would count.
  if (shown(actionsShown)) {
    const bool counts = round && state == GameStates::PLAYER_DRAW_ONE_MORE_CARD;
    for (platform::GameObject* object :
         {actions->bt_Hit, actions->bt_Stand, actions->bt_Double, actions->bt_Insurance}) {
      if (auto* button = object ? object->getComponent<platform::Button>() : nullptr) button->interactable = counts;
    }
  }
  setShown(betPrompt.get(), betting);
  setShown(movePrompt.get(), moving && !userActed(*round));
  // A steady glow, not a pulse: a waiting table draws nothing new while nobody acts, and
  // the countdown's ring already shows that time is running.
  setShown(seatGlow.get(), betting || moving);
}

}  // namespace razuzo
