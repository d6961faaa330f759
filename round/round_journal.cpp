#include "round/round_journal.h"

#include <charconv>
#include <ctime>
#include <limits>
#include <map>
#include <utility>

#include "round/ledger_text.h"
#include "round/player_manager.h"
#include "round/razuzo_manager.h"
#include "round/round_settlement.h"

namespace razuzo {

namespace {

using Json = nlohmann::ordered_json;

Json cardText(const std::optional<Card>& card) { return card ? Json(card->toString()) : Json(nullptr); }
std::string codeOf(const std::optional<Card>& card) { return card ? ledger_text::cardCode(*card) : std::string("-"); }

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

// A moment in UTC, as a spreadsheet reads it: "2026-12-26T07:45:12Z".
std::string utcText(std::time_t when) {
  std::tm parts{};
  gmtime_r(&when, &parts);
  char text[24] = {};
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

struct Unreadable {};

}  // namespace

void RoundJournal::onBettingOpened() {
  seats_ = {};
  events_ = Json::array();
  deck_ = Json::array();
  deckTaken_ = false;
  news_.clear();
  secretTold_ = false;
  if (!PlayerManager::Instance) return;
  for (int id = 0; id < 5; ++id) {
    const User& user = PlayerManager::Instance->getUserByPlayerId(id);
    seats_[id].moneyStart = user.money;
    seats_[id].name = user.userName;
  }
}

void RoundJournal::tell(std::string_view item) {
  news_ += item;
  news_ += ' ';
}

void RoundJournal::onGrant(std::int64_t amount) {
  seats_[0].granted += amount;
  tell("g" + std::to_string(amount));
}

void RoundJournal::onMistake(std::int64_t gold) {
  seats_[0].lostToMistakes += gold;
  tell("m" + std::to_string(gold));
}

void RoundJournal::onQuickBets(int playerId, const std::vector<std::int64_t>& amounts) {
  if (playerId < 0 || playerId >= 5) return;
  seats_[playerId].quickBets = amounts;
  std::string item = "q" + std::to_string(playerId);
  for (std::int64_t amount : amounts) item += "," + std::to_string(amount);
  tell(item);
}

void RoundJournal::addEvent(const char* type, int playerId, Json fields) {
  if (deckTaken_) {
    // Something after the settlement: the lists are the journal's own again.
    deck_ = finished_["deck"];
    events_ = finished_["events"];
    deckTaken_ = false;
  }
  Json event = Json::object();
  event["type"] = type;
  event["playerId"] = playerId;
  for (auto& [key, value] : fields.items()) event[key] = std::move(value);
  events_.push_back(std::move(event));
}

void RoundJournal::stake(int playerId, std::int64_t amount) {
  if (playerId >= 0 && playerId < 5) seats_[playerId].staked += amount;
}

void RoundJournal::onBet(int playerId, std::int64_t amount, bool forced) {
  stake(playerId, amount);
  addEvent("bet", playerId, {{"amount", amount}, {"forced", forced}});
  tell("b" + std::to_string(playerId) + "," + std::to_string(amount) + (forced ? ",1" : ",0"));
}

void RoundJournal::onShuffled(const std::vector<Card>& deck) {
  deck_ = Json::array();
  std::string item = "w";
  for (const Card& card : deck) {
    deck_.push_back(card.toString());
    item += ledger_text::cardCode(card);
  }
  tell(item);
}

void RoundJournal::onHit(int playerId, const std::optional<Card>& card) {
  addEvent("hit", playerId, {{"card", cardText(card)}});
  tell("h" + std::to_string(playerId) + "," + codeOf(card));
}

void RoundJournal::onStand(int playerId) {
  addEvent("stand", playerId);
  tell("s" + std::to_string(playerId));
}

void RoundJournal::onDouble(int playerId, std::int64_t amount, const std::optional<Card>& card) {
  stake(playerId, amount);
  addEvent("double", playerId, {{"amount", amount}, {"card", cardText(card)}});
  tell("d" + std::to_string(playerId) + "," + std::to_string(amount) + "," + codeOf(card));
}

void RoundJournal::onInsurance(int playerId, std::int64_t amount) {
  stake(playerId, amount);
  addEvent("insurance", playerId, {{"amount", amount}});
  tell("i" + std::to_string(playerId) + "," + std::to_string(amount));
}

void RoundJournal::onReveal() {
  addEvent("reveal", 5);
  tell("r");
}

void RoundJournal::onDealerDraw(const std::optional<Card>& card) {
  addEvent("dealerDraw", 5, {{"card", cardText(card)}});
  tell("x" + codeOf(card));
}

void RoundJournal::onCredit(int playerId, std::int64_t amount) {
  if (playerId >= 0 && playerId < 5) seats_[playerId].credited += amount;
  tell("c" + std::to_string(playerId) + "," + std::to_string(amount));
}

RoundJournal::Table RoundJournal::table() const {
  static const CardMap noHands;
  Table table;
  table.bets = round ? &round->mapBet : nullptr;
  table.insurances = round ? &round->mapInsurance : nullptr;
  table.hands = round ? &round->mapUserCards : &noHands;
  table.moneyReq = round ? round->moneyReq : 0;
  table.shuffle = round ? round->roundShuffle().fields() : Json::object();
  // The seats may have gone before the round (a table closing); then their money is what the
  // round's own events make of it.
  if (PlayerManager* players = PlayerManager::Instance.get(); players && round) {
    for (int id = 0; id < 5; ++id) table.users[static_cast<std::size_t>(id)] = &players->getUserByPlayerId(id);
  }
  table.time = utcText(std::time(nullptr));
  return table;
}

Json RoundJournal::seatEntries(const Table& table, const CardUtils::ResultMap* bets,
                               const CardUtils::ResultMap* insurances) const {
  Json seats = Json::array();
  if (!table.bets) return seats;
  for (int id = 0; id < 5; ++id) {
    const Seat& seat = seats_[id];
    const User* user = table.users[static_cast<std::size_t>(id)];
    Json entry = Json::object();
    entry["playerId"] = id;
    entry["name"] = user ? user->userName : seat.name;
    entry["moneyStart"] = seat.moneyStart;
    entry["quickBets"] = seat.quickBets;
    entry["bet"] = valueOr(*table.bets, id, 0);
    entry["insurance"] = valueOr(*table.insurances, id, 0);
    entry["cards"] = handText(*table.hands, id);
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

Json RoundJournal::entryOf(const Table& table, const CardUtils::ResultMap* bets,
                           const CardUtils::ResultMap* insurances) const {
  Json record = Json::object();
  record["round"] = roundNumber();
  record["visit"] = visit;
  record["moneyReq"] = table.moneyReq;
  record["deck"] = deckList();
  if (!table.shuffle.empty()) record["shuffle"] = table.shuffle;
  record["events"] = eventList();
  record["seats"] = seatEntries(table, bets, insurances);
  record["dealer"] = {{"cards", handText(*table.hands, 5)}};
  record["time"] = table.time;
  return record;
}

Json RoundJournal::entry() const { return entryOf(table()); }

Json RoundJournal::head() const {
  Json shuffle = round ? round->roundShuffle().fields() : Json::object();
  // The secret is kept only once it may be shown, as its own news.
  shuffle.erase("secret");
  Json seats = Json::array();
  for (const Seat& seat : seats_) seats.push_back(Json::array({seat.name, seat.moneyStart}));
  return Json{{"round", roundNumber()},
              {"visit", visit},
              {"moneyReq", round ? round->moneyReq : 0},
              {"shuffle", std::move(shuffle)},
              {"seats", std::move(seats)}};
}

std::string RoundJournal::takeNews() {
  if (round && !secretTold_ && round->roundShuffle().revealed()) {
    secretTold_ = true;
    tell("k" + round->roundShuffle().secretText());
  }
  tell("t" + std::to_string(static_cast<std::int64_t>(std::time(nullptr))));
  return std::exchange(news_, std::string());
}

namespace {

// One item of the news, read strictly: what the game writes and nothing else.
class Item {
 public:
  explicit Item(std::string_view text) : text_(text) {}
  bool done() const { return text_.empty() && !comma_; }
  std::int64_t number() {
    const std::string_view field = next();
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (field.empty() || error != std::errc() || end != field.data() + field.size()) throw Unreadable{};
    return value;
  }
  int seat() {
    const std::int64_t id = number();
    if (id < 0 || id > 4) throw Unreadable{};
    return static_cast<int>(id);
  }
  std::optional<Card> card() {
    const std::string_view field = next();
    if (field == "-") return std::nullopt;
    return cardOf(field);
  }
  static Card cardOf(std::string_view code) {
    const std::optional<Card> card = ledger_text::cardFromCode(code);
    if (!card || ledger_text::cardCode(*card) != code) throw Unreadable{};
    return *card;
  }
  std::string_view rest() { return std::exchange(text_, std::string_view()); }

 private:
  std::string_view next() {
    if (text_.empty() && !comma_) throw Unreadable{};
    const std::size_t comma = text_.find(',');
    const std::string_view field = text_.substr(0, comma);
    comma_ = comma != std::string_view::npos;
    text_ = comma_ ? text_.substr(comma + 1) : std::string_view();
    return field;
  }
  std::string_view text_;
  bool comma_ = false;  // a field is still to come after the last comma
};

}  // namespace

std::optional<Json> RoundJournal::replay(const Json& head, const std::vector<std::string_view>& news,
                                         const RoundRecord& record) {
  try {
    if (!head.is_object()) return std::nullopt;
    const Json& seats = head.at("seats");
    const std::int64_t number = head.at("round").get<std::int64_t>();
    if (!seats.is_array() || seats.size() != 5 || number < 1 || number > std::numeric_limits<int>::max()) {
      return std::nullopt;
    }
    RoundJournal journal;
    journal.roundsBefore = static_cast<int>(number - 1);
    journal.visit = head.at("visit").get<int>();
    for (std::size_t id = 0; id < 5; ++id) {
      const Json& seat = seats[id];
      if (!seat.is_array() || seat.size() != 2) return std::nullopt;
      journal.seats_[id].name = seat[0].get<std::string>();
      journal.seats_[id].moneyStart = seat[1].get<std::int64_t>();
    }
    Table table;
    table.moneyReq = head.at("moneyReq").get<std::int64_t>();
    table.shuffle = head.at("shuffle");
    if (!table.shuffle.is_object() || table.shuffle.contains("secret")) return std::nullopt;
    table.bets = &record.bets;
    table.insurances = &record.insurances;
    table.hands = &record.hands;
    std::int64_t time = 0;
    for (const std::string_view text : news) {
      if (text.empty()) return std::nullopt;
      Item item(text.substr(1));
      switch (text[0]) {
        case 'q': {
          const int id = item.seat();
          std::vector<std::int64_t> amounts;
          while (!item.done()) amounts.push_back(item.number());
          journal.onQuickBets(id, amounts);
          break;
        }
        case 'b': {
          const int id = item.seat();
          const std::int64_t amount = item.number();
          const std::int64_t forced = item.number();
          if (forced != 0 && forced != 1) return std::nullopt;
          journal.onBet(id, amount, forced == 1);
          break;
        }
        case 'w': {
          const std::string_view codes = item.rest();
          if (codes.size() % 2 != 0 || codes.size() > 104) return std::nullopt;
          std::vector<Card> deck;
          for (std::size_t at = 0; at < codes.size(); at += 2) deck.push_back(Item::cardOf(codes.substr(at, 2)));
          journal.onShuffled(deck);
          break;
        }
        case 'h': {
          const int id = item.seat();
          journal.onHit(id, item.card());
          break;
        }
        case 's': journal.onStand(item.seat()); break;
        case 'd': {
          const int id = item.seat();
          const std::int64_t amount = item.number();
          journal.onDouble(id, amount, item.card());
          break;
        }
        case 'i': {
          const int id = item.seat();
          journal.onInsurance(id, item.number());
          break;
        }
        case 'r': journal.onReveal(); break;
        case 'x': journal.onDealerDraw(item.card()); break;
        case 'c': {
          const int id = item.seat();
          journal.onCredit(id, item.number());
          break;
        }
        case 'g': journal.onGrant(item.number()); break;
        case 'm': journal.onMistake(item.number()); break;
        case 'k': {
          const std::string_view secret = item.rest();
          if (secret.size() != 64 || secret.find_first_not_of("0123456789abcdef") != std::string_view::npos) {
            return std::nullopt;
          }
          table.shuffle["secret"] = std::string(secret);
          break;
        }
        case 't': time = item.number(); break;
        default: return std::nullopt;
      }
      if (!item.done()) return std::nullopt;
    }
    table.time = utcText(static_cast<std::time_t>(time));
    return journal.entryOf(table);
  } catch (const Unreadable&) {
    return std::nullopt;
  } catch (const Json::exception&) {
    return std::nullopt;
  }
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
  // The round's deck and events go into its entry rather than being copied: nothing is added
  // to them after the settlement, and an entry asked for later reads them there.
  Json deck = std::exchange(deck_, Json::array());
  Json events = std::exchange(events_, Json::array());
  Json record = entryOf(table(), &bets, &insurances);
  record["deck"] = std::move(deck);
  record["events"] = std::move(events);
  ++round_;
  finished_ = std::move(record);
  deckTaken_ = true;
}

}  // namespace razuzo
