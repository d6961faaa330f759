/*
 * Holds one record per seat in mapPlayer and passes changes on to the seat views where there are
 * any. The records are loaded in awake() and first shown in start(), and the other methods that
 * look up a record rely on that loading, since at() throws for an unknown id. Credits stop at the
 * limits of the number type, and debits stop at what the seat holds. Positions for chips, cards
 * and seats are handed out with their depth set to zero.
 */
#include "round/player_manager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "round/razuzo_manager.h"
#include "round/round_views.h"
#include "round/user_account.h"
#include "rules/const.h"
#include "rules/player_ids.h"

namespace razuzo {

namespace {

constexpr std::int64_t kFreshBotMoney = 10000;
constexpr int kFreshBotAvatar = 1;

// Works on a copy, so the object's own depth is left alone.
platform::Vec3 flat(platform::Vec3 position) {
  position.z = 0.0f;
  return position;
}

// A credit that would pass the largest amount stops there instead of wrapping round to a
// debt; the same at the other end for a (code-made) negative credit.
std::int64_t addSaturating(std::int64_t money, std::int64_t add) {
  std::int64_t sum = 0;
  // The builtin returns true on overflow. That can happen only when both amounts have the same
  // sign, so the sign of add tells which limit was passed.
  if (!__builtin_add_overflow(money, add, &sum)) return sum;
  return add > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

}  // namespace

void PlayerManager::awake() {
  Instance = selfRef(this);
  for (int id = 0; id < kSeatCount; ++id) {
    User record = loadRecord(id);
    // The seat decides the id, whatever the stored record says. Bots also get a name made from it,
    // so seat 3 is "vipUser3".
    record.playerId = id;
    if (id > 0) {
      record.userName = "vipUser" + std::to_string(id);
      SeatView* seat = seatView(id);
      if (seat && id < static_cast<int>(listPosPlayer.size()) && listPosPlayer[id]) {
        seat->seatObject().setPosition(
            Const::convertPos(listPosPlayer[id]->position(), engine().screenWidth(), engine().screenHeight()));
      }
    }
    mapPlayer.emplace(id, record);
  }
}

void PlayerManager::start() {
  for (auto& [id, record] : mapPlayer) {
    if (SeatView* seat = seatView(id)) seat->onViewInfo(record);
  }
}

User PlayerManager::loadRecord(int playerId) {
  if (playerId == 0) return UserAccount(engine().settings(), engine().log()).load();
  // A bot's record is only ever read: an absent or unreadable one is the default player.
  const std::string key = Const::keyPlayer(playerId);
  const std::string text = engine().settings().getString(key, "");
  bool nameCut = false;
  // An absent record is replaced by the default text before parsing, so it takes the normal path
  // without a log line. Only text that cannot be parsed reaches the message below.
  if (std::optional<User> record = User::fromStoredText(text.empty() ? Const::USER_DUMMY : text, &nameCut)) {
    if (nameCut) {
      engine().log().write(key + ": stored name longer than " + std::to_string(User::MAX_NAME_LENGTH) +
                           " characters, cut");
    }
    return *record;
  }
  engine().log().write(key + ": stored record unreadable, using the default record");
  return User::fromStoredText(Const::USER_DUMMY).value_or(User());
}

// The dealer's id lies past the five seats and gives null, as does an empty slot, so callers test
// the result before using it.
SeatView* PlayerManager::seatView(int playerId) const {
  if (playerId < 0 || playerId >= static_cast<int>(listGamePlayer.size())) return nullptr;
  return listGamePlayer[playerId];
}

void PlayerManager::grantMoneyUser(std::int64_t amount, const std::string& kind) {
  // The credit comes first, so the record handed to UserAccount at the end already holds the new
  // amount.
  addMoneyUser(0, amount);
  if (GameSound* sound = GameSound::Instance.get()) sound->onGoldArrived();
  if (RazuzoManager* round = RazuzoManager::Instance.get()) round->journal().onGrant(amount);
  UserAccount(engine().settings(), engine().log()).grant(mapPlayer.at(0), amount, kind);
}

User& PlayerManager::getUserByPlayerId(int playerId) { return mapPlayer.at(playerId); }

void PlayerManager::onChangeInfoBot(int playerId) {
  // A bot that ran dry sits down again as a new player; bots are never stored.
  User& record = mapPlayer.at(playerId);
  // The money is set, not added to, so whatever the bot had left is replaced.
  record.money = kFreshBotMoney;
  record.userName = "updatename" + std::to_string(playerId);
  record.avatar = kFreshBotAvatar;
  if (SeatView* seat = seatView(playerId)) seat->onViewInfo(record);
}

void PlayerManager::startCountAllUser(float time) {
  for (SeatView* seat : listGamePlayer) {
    if (seat) seat->loadCountDown(time);
  }
}

void PlayerManager::stopCountDownByPlayerId(int playerId) {
  if (SeatView* seat = seatView(playerId)) seat->stopCountDown();
}

platform::Vec3 PlayerManager::getPosPlayerByPlayerId(int playerId) const {
  SeatView* seat = seatView(playerId);
  return seat ? flat(seat->seatObject().position()) : platform::Vec3{};
}

platform::Vec3 PlayerManager::getPosChipByPlayerId(int playerId) const {
  // Unlike the seat lookup, at() throws for an id beyond the list, and the entry itself must not
  // be null.
  return flat(listPosChip.at(playerId)->position());
}

platform::Vec3 PlayerManager::getPosCardByPlayerId(int playerId) const {
  return flat(listPosCard.at(playerId)->position());
}

// The order is that of listPosCard, so the index in the result is the player id.
std::vector<platform::Vec3> PlayerManager::getPosCardAll() const {
  std::vector<platform::Vec3> positions;
  positions.reserve(listPosCard.size());
  for (const platform::GameObject* place : listPosCard) positions.push_back(flat(place->position()));
  return positions;
}

void PlayerManager::addMoneyUser(int playerId, std::int64_t moneyAdd) {
  User& record = mapPlayer.at(playerId);
  const std::int64_t money = addSaturating(record.money, moneyAdd);
  // The view gets the new total, not the difference, and during this call the record still holds
  // the old amount.
  if (SeatView* seat = seatView(playerId)) seat->updateMoneyWithAnimation(money);
  record.money = money;
}

void PlayerManager::settleMoneyUser(int playerId, std::int64_t moneyAdd) {
  User& record = mapPlayer.at(playerId);
  record.money = addSaturating(record.money, moneyAdd);
}

std::int64_t PlayerManager::subMoneyUser(int playerId, std::int64_t moneySub) {
  User& record = mapPlayer.at(playerId);
  // Never more than the seat holds, and never a negative amount, which would be a credit
  // in disguise.
  const std::int64_t taken = std::clamp<std::int64_t>(moneySub, 0, std::max<std::int64_t>(record.money, 0));
  const std::int64_t money = record.money - taken;
  if (SeatView* seat = seatView(playerId)) seat->updateMoneyWithAnimation(money);
  record.money = money;
  // The amount really taken, which onPlayerBet stores as the stake in place of the amount asked
  // for.
  return taken;
}

}  // namespace razuzo
