/*
 * Gives each round state its own name as text, for places that need words instead of the number.
 */
#include "round/game_states.h"

namespace razuzo {

const char* toString(GameStates state) {
  switch (state) {
    case GameStates::GAME_START: return "GAME_START";
    case GameStates::DEALER_BET: return "DEALER_BET";
    case GameStates::PLAYER_BET: return "PLAYER_BET";
    case GameStates::DEAL_CARDS: return "DEAL_CARDS";
    case GameStates::CHECK_CARDS: return "CHECK_CARDS";
    case GameStates::PLAYER_DRAW_ONE_MORE_CARD: return "PLAYER_DRAW_ONE_MORE_CARD";
    case GameStates::DEALER_DRAW_CARD_OR_SHOW_DOWN: return "DEALER_DRAW_CARD_OR_SHOW_DOWN";
    case GameStates::SHOWDOWN: return "SHOWDOWN";
    case GameStates::GAME_STOP: return "GAME_STOP";
  }
  // Reached by a number cast to the enum that matches no state. Without a default label, compilers
  // can warn when a new state has no case.
  return "UNKNOWN";
}

}  // namespace razuzo
