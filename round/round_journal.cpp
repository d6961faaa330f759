#include "round/round_journal.h"

#include <chrono>
#include <ctime>

#include "round/player_manager.h"
#include "round/razuzo_manager.h"

namespace razuzo {

namespace {

using Json = nlohmann::ordered_json;

Json cardText(const std::optional<Card>& card) { return card ? Json(card->toString()) : Json(nullptr); }

Json handText(const CardMap& cards, int playerId) {
  Json list = Json::array();
  if (auto hand = cards.find(playerId); hand != cards.end()) {
    for (const auto& slot : hand->second) {
      if (slot) list.push_back(slot->toString());
    }
  }
  return list;
}

const UserResult* findResult(const CardUtils::ResultMap& results, int playerId) {
  for (const auto& [id, result] : results) {
    if (id == playerId) return &result;
  }
  return nullptr;
}

std::int64_t valueOr(const std::map<int, std::int64_t>& map, int key, std::int64_t fallback) {
  auto it = map.find(key);
  return it == map.end() ? fallback : it->second;
}

// The wall clock in UTC, as a spreadsheet reads it: "2026-12-26T07:45:12Z".
std::string utcNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[24] = {};
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

}  // namespace

void RoundJournal::onBettingOpened() {
  seats_ = {};
  events_ = Json::array();
  deck_ = Json::array();
  if (!PlayerManager::Instance) return;
  for (int id = 0; id < 5; ++id) {
    const User& user = PlayerManager::Instance->getUserByPlayerId(id);
    seats_[id].moneyStart = user.money;
    seats_[id].name = user.userName;
  }
}

void RoundJournal::onQuickBets(int playerId, const std::vector<std::int64_t>& amounts) {
  if (playerId >= 0 && playerId < 5) seats_[playerId].quickBets = amounts;
}

void RoundJournal::addEvent(const char* type, int playerId, Json fields) {
  Json event = Json::object();
  event["type"] = type;
  event["playerId"] = playerId;
  for (auto& [key, value] : fields.items()) event[key] = value;
  events_.push_back(std::move(event));
}

void RoundJournal::stake(int playerId, std::int64_t amount) {
  if (playerId >= 0 && playerId < 5) seats_[playerId].staked += amount;
}

void RoundJournal::onBet(int playerId, std::int64_t amount, bool forced) {
  stake(playerId, amount);
  addEvent("bet", playerId, {{"amount", amount}, {"forced", forced}});
}

void RoundJournal::onShuffled(const std::vector<Card>& deck) {
  deck_ = Json::array();
  for (const Card& card : deck) deck_.push_back(card.toString());
}

void RoundJournal::onHit(int playerId, const std::optional<Card>& card) {
  addEvent("hit", playerId, {{"card", cardText(card)}});
}

void RoundJournal::onStand(int playerId) { addEvent("stand", playerId); }

void RoundJournal::onDouble(int playerId, std::int64_t amount, const std::optional<Card>& card) {
  stake(playerId, amount);
  addEvent("double", playerId, {{"amount", amount}, {"card", cardText(card)}});
}

void RoundJournal::onInsurance(int playerId, std::int64_t amount) {
  stake(playerId, amount);
  addEvent("insurance", playerId, {{"amount", amount}});
}

void RoundJournal::onReveal() { addEvent("reveal", 5); }

void RoundJournal::onDealerDraw(const std::optional<Card>& card) {
  addEvent("dealerDraw", 5, {{"card", cardText(card)}});
}

void RoundJournal::onCredit(int playerId, std::int64_t amount) {
  if (playerId >= 0 && playerId < 5) seats_[playerId].credited += amount;
}

Json RoundJournal::seatEntries(const CardUtils::ResultMap* bets, const CardUtils::ResultMap* insurances) const {
  Json seats = Json::array();
  if (!round) return seats;
  // The seats may have gone before the round (a table closing); then their money is what the
  // round's own events make of it.
  PlayerManager* players = PlayerManager::Instance.get();
  for (int id = 0; id < 5; ++id) {
    const Seat& seat = seats_[id];
    const User* user = players ? &players->getUserByPlayerId(id) : nullptr;
    Json entry = Json::object();
    entry["playerId"] = id;
    entry["name"] = user ? user->userName : seat.name;
    entry["moneyStart"] = seat.moneyStart;
    entry["quickBets"] = seat.quickBets;
    entry["bet"] = valueOr(round->mapBet, id, 0);
    entry["insurance"] = valueOr(round->mapInsurance, id, 0);
    entry["cards"] = handText(round->mapUserCards, id);
    if (bets) {
      const UserResult* result = findResult(*bets, id);
      entry["result"] = result ? Json(result->result) : Json(nullptr);
      entry["pay"] = result ? Json(result->moneyPay) : Json(nullptr);
    }
    if (insurances) {
      const UserResult* insurance = findResult(*insurances, id);
      entry["insuranceResult"] = insurance ? Json(insurance->result) : Json(nullptr);
      entry["insurancePay"] = insurance ? Json(insurance->moneyPay) : Json(nullptr);
    }
    entry["staked"] = seat.staked;
    entry["credited"] = seat.credited;
    if (seat.granted != 0) entry["granted"] = seat.granted;
    if (seat.lostToMistakes != 0) entry["goldLostToMistakes"] = seat.lostToMistakes;
    entry["moneyEnd"] = user ? user->money : seat.moneyStart - seat.staked + seat.credited + seat.granted;
    seats.push_back(std::move(entry));
  }
  return seats;
}

Json RoundJournal::entry() const {
  Json record = Json::object();
  record["round"] = roundNumber();
  record["visit"] = visit;
  record["moneyReq"] = round ? round->moneyReq : 0;
  record["deck"] = deck_;
  if (round) {
    if (nlohmann::ordered_json shuffle = round->roundShuffle().fields(); !shuffle.empty()) record["shuffle"] = shuffle;
  }
  record["events"] = events_;
  record["seats"] = seatEntries(nullptr, nullptr);
  record["dealer"] = {{"cards", round ? handText(round->mapUserCards, 5) : Json::array()}};
  record["time"] = utcNow();
  return record;
}

bool RoundJournal::balances(const Json& entry) {
  const auto seats = entry.find("seats");
  if (seats == entry.end()) return true;
  // An entry read back from the store may hold anything: what is not a seat's figures does
  // not add up.
  if (!seats->is_array()) return false;
  for (const Json& seat : *seats) {
    if (!seat.is_object()) return false;
    std::int64_t figures[5] = {};
    const char* keys[5] = {"moneyStart", "staked", "credited", "granted", "moneyEnd"};
    for (int i = 0; i < 5; ++i) {
      const auto found = seat.find(keys[i]);
      if (found == seat.end()) continue;
      if (!found->is_number_integer()) return false;
      figures[i] = found->get<std::int64_t>();
    }
    std::int64_t sum = 0;
    if (__builtin_sub_overflow(figures[0], figures[1], &sum) || __builtin_add_overflow(sum, figures[2], &sum) ||
        __builtin_add_overflow(sum, figures[3], &sum) || sum != figures[4]) {
      return false;
    }
  }
  return true;
}

void RoundJournal::onSettled(const CardUtils::ResultMap& bets, const CardUtils::ResultMap& insurances) {
  Json record = entry();
  record["seats"] = seatEntries(&bets, &insurances);
  ++round_;
  finished_ = std::move(record);
}

}  // namespace razuzo
