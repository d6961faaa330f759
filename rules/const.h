#pragma once
// Every tunable number and every stored-settings key of the game, in one place.

#include <array>
#include <cstdint>
#include <string>

#include "platform/geometry.h"

namespace razuzo {

class Const {
 public:
  Const() = default;

  // Hand values.
  static constexpr int XILAT_HAND_CARD_VALUE = 11;  // low value of ace plus a ten-valued card
  static constexpr int TYPE_CARD_NORMAL = 0;
  static constexpr int TYPE_CARD_BLACKJACK = 1;
  static constexpr int TYPE_CARD_BUST = 2;

  // Money.
  static constexpr std::int64_t MONEY_REWARD_VIDEO_ADS = 10000;
  static constexpr int countMaxShowAd = 4;
  static constexpr std::array<double, 3> QUICK_BET_PERCENT{0.2, 0.5, 0.7};
  // Chip denominations, ascending; the chip views draw one face per index.
  static constexpr std::array<std::int64_t, 15> listMoneyMusty{100,      500,      1000,     5000,      10000,
                                                               50000,    100000,   500000,   1000000,   5000000,
                                                               10000000, 20000000, 50000000, 100000000, 500000000};

  // Stored values of the sound switch.
  static constexpr int SWITCH_OFF = 0;
  static constexpr int SWITCH_ON = 1;

  // Seconds each round state waits before it acts.
  static constexpr float START_GAME_TIMER_TIME_IN_SECONDS = 2.0f;
  static constexpr float DEALER_BET_TIMER_TIME_IN_SECONDS = 3.0f;
  static constexpr float PLAYER_BET_TIMER_TIME_IN_SECONDS = 6.0f;
  static constexpr float DEAL_CARDS_TIMER_TIME_IN_SECONDS = 5.0f;
  static constexpr float CHECK_CARDS_TIMER = 1.0f;
  static constexpr float PLAYER_DRAW_MORE_CARD_TIMER_TIME_IN_SECONDS = 0.5f;
  static constexpr float DEALER_DRAW_MORE_CARD_TIMER_TIME_IN_SECONDS = 1.5f;
  static constexpr float SHOW_DOWN_TIMER_TIME_IN_SECONDS = 6.0f;
  static constexpr float GAME_STOP_TIMER_TIME_IN_SECONDS = 0.0f;

  // Stored-settings keys.
  inline static const std::string KEY_SAVE_USE_BY_PLAYER_ID{"player.{0}"};
  inline static const std::string KEY_MONEY_REQ{"key_money_req"};
  inline static const std::string KEY_BG_SETTING{"key_background_setting"};
  inline static const std::string KEY_MUSIC{"Music"};
  inline static const std::string KEY_DEALER_PLAYER_ID{"key_dealer_id"};  // nothing uses it

  // The record of a player whose stored record is absent.
  inline static const std::string USER_DUMMY{
      R"({"user_name":"vipPlayer","player_id":"0","money":"10000","avatar":"0"})"};

  // The stored-settings key of a player's record: "player.0" to "player.4".
  // The free-gold popups of the lobby and the table: the offer, and what is said when no
  // video is ready to be watched.
  inline static const std::string NO_VIDEO_READY{"No video is ready yet. Try again in a moment."};
  static std::string freeGoldOffer();

  static std::string keyPlayer(int playerId);

  // Bet-label text: full text up to 999, then thousands "K" and millions "M" to two decimals.
  static std::string getStringViewMoneyShort(std::int64_t money);
  // Index of the largest chip not above money; 0 below the smallest chip.
  static int getIndexMustyMax(std::int64_t money);
  // Widens x by the screen's aspect (width over height) and drops z. The screen size comes
  // in as numbers so that the rules need no engine.
  static platform::Vec3 convertPos(platform::Vec3 pos, int screenWidth, int screenHeight);
};

}  // namespace razuzo
