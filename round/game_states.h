/*
 * Numbers the states a round can be in, from start to stop, and declares their text form.
 */
#pragma once

namespace razuzo {

enum class GameStates : int {
  GAME_START = 0,
  DEALER_BET = 1,
  PLAYER_BET = 2,
  DEAL_CARDS = 3,
  CHECK_CARDS = 4,
  PLAYER_DRAW_ONE_MORE_CARD = 5,
  DEALER_DRAW_CARD_OR_SHOW_DOWN = 6,
  SHOWDOWN = 7,
  GAME_STOP = 8,
};

const char* toString(GameStates state);

}  // namespace razuzo
