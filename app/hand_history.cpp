#include "app/hand_history.h"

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

}  // namespace

bool HandHistory::open(const std::string& path) {
  if (path.empty()) return true;
  file_.open(path, std::ios::app);
  return file_.is_open();
}

void HandHistory::onBettingOpened() {
  seats_ = {};
  events_ = Json::array();
  deck_ = Json::array();
  if (!PlayerManager::Instance) return;
  for (int id = 0; id < 5; ++id) seats_[id].moneyStart = PlayerManager::Instance->getUserByPlayerId(id).money;
}

void HandHistory::onQuickBets(int playerId, const std::vector<std::int64_t>& amounts) {
  if (playerId >= 0 && playerId < 5) seats_[playerId].quickBets = amounts;
}

void HandHistory::addEvent(const char* type, int playerId, Json fields) {
  Json event = Json::object();
  event["type"] = type;
  event["playerId"] = playerId;
  for (auto& [key, value] : fields.items()) event[key] = value;
  events_.push_back(std::move(event));
}

void HandHistory::stake(int playerId, std::int64_t amount) {
  if (playerId >= 0 && playerId < 5) seats_[playerId].staked += amount;
}

void HandHistory::onBet(int playerId, std::int64_t amount, bool forced) {
  stake(playerId, amount);
  addEvent("bet", playerId, {{"amount", amount}, {"forced", forced}});
}

void HandHistory::onShuffled(const std::vector<Card>& deck) {
  deck_ = Json::array();
  for (const Card& card : deck) deck_.push_back(card.toString());
}

void HandHistory::onHit(int playerId, const std::optional<Card>& card) { addEvent("hit", playerId, {{"card", cardText(card)}}); }

void HandHistory::onStand(int playerId) { addEvent("stand", playerId); }

void HandHistory::onDouble(int playerId, std::int64_t amount, const std::optional<Card>& card) {
  stake(playerId, amount);
  addEvent("double", playerId, {{"amount", amount}, {"card", cardText(card)}});
}

void HandHistory::onInsurance(int playerId, std::int64_t amount) {
  stake(playerId, amount);
  addEvent("insurance", playerId, {{"amount", amount}});
}

void HandHistory::onReveal() { addEvent("reveal", 5); }

void HandHistory::onDealerDraw(const std::optional<Card>& card) { addEvent("dealerDraw", 5, {{"card", cardText(card)}}); }

void HandHistory::onCredit(int playerId, std::int64_t amount) {
  if (playerId >= 0 && playerId < 5) seats_[playerId].credited += amount;
}

void HandHistory::onSettled(const CardUtils::ResultMap& bets, const CardUtils::ResultMap& insurances) {
  ++round_;
  if (!RazuzoManager::Instance || !PlayerManager::Instance) return;
  const RazuzoManager& engine = *RazuzoManager::Instance;
  PlayerManager& players = *PlayerManager::Instance;
  Json record = Json::object();
  record["round"] = round_;
  record["visit"] = visit_;
  record["moneyReq"] = engine.moneyReq;
  record["deck"] = deck_;
  record["events"] = events_;
  Json seats = Json::array();
  bool balanced = true;
  for (int id = 0; id < 5; ++id) {
    const Seat& seat = seats_[id];
    const User& user = players.getUserByPlayerId(id);
    Json entry = Json::object();
    entry["playerId"] = id;
    entry["name"] = user.userName;
    entry["moneyStart"] = seat.moneyStart;
    entry["quickBets"] = seat.quickBets;
    entry["bet"] = valueOr(engine.mapBet, id, 0);
    entry["insurance"] = valueOr(engine.mapInsurance, id, 0);
    entry["cards"] = handText(engine.mapUserCards, id);
    const UserResult* result = findResult(bets, id);
    entry["result"] = result ? Json(result->result) : Json(nullptr);
    entry["pay"] = result ? Json(result->moneyPay) : Json(nullptr);
    const UserResult* insurance = findResult(insurances, id);
    entry["insuranceResult"] = insurance ? Json(insurance->result) : Json(nullptr);
    entry["insurancePay"] = insurance ? Json(insurance->moneyPay) : Json(nullptr);
    entry["credited"] = seat.credited;
    entry["moneyEnd"] = user.money;
    balanced = balanced && seat.moneyStart - seat.staked + seat.credited == user.money;
    seats.push_back(std::move(entry));
  }
  record["seats"] = std::move(seats);
  record["dealer"] = {{"cards", handText(engine.mapUserCards, 5)}};
  if (!balanced) ++auditFailures_;
  if (file_.is_open()) {
    file_ << record.dump() << '\n';
    file_.flush();
  }
  if (onRound) onRound(record);
}

}  // namespace razuzo
