/*
 * Gathers what happens in a round from the observer calls and keeps it in two forms at once: seat
 * totals and lists, from which an entry is filled, and short text items, the news, which the
 * caller takes away piece by piece. Replay goes the other way: it parses the items strictly and
 * feeds them to the same observer methods, so live and rebuilt entries both come out of fillEntry.
 * In play, the opening of betting must come first, since it clears what the last round left;
 * settlement fills the finished entry and only then moves the round number on.
 */
#include "round/round_journal.h"

#include <charconv>
#include <ctime>
#include <iterator>
#include <limits>
#include <map>
#include <utility>

#include "round/ledger_text.h"
#include "round/player_manager.h"
#include "round/razuzo_manager.h"
#include "round/round_ledger_news.h"
#include "round/round_settlement.h"

namespace razuzo {

namespace {

using Json = nlohmann::ordered_json;

using Event = RoundEntry::Event;

// A seat without a hand gives an empty list. Empty slots are skipped, so a card's place in the
// list may differ from its slot: a hand of card, nothing, card gives two entries.
void handCardsTo(std::vector<Card>& list, const CardMap& cards, int playerId) {
  list.clear();
  if (auto hand = cards.find(playerId); hand != cards.end()) {
    for (const auto& slot : hand->second) {
      if (slot) list.push_back(*slot);
    }
  }
}

// The table's shuffle written over `fields`, whose room it takes; none for one not open.
void shuffleTo(std::optional<RoundEntry::Shuffle>& fields, const RoundShuffle& shuffle) {
  if (!shuffle.isOpen()) {
    fields.reset();
    return;
  }
  if (!fields) fields = RoundEntry::Shuffle{};
  fields->commitment = shuffle.commitment();
  fields->playerSeed = shuffle.seed();
  fields->round = shuffle.round();
  // The fields may be reused from a round whose secret was shown, so the mark is dropped here and
  // set again only together with this round's secret.
  fields->sealsSecret = false;
  if (shuffle.revealed()) {
    fields->secret = shuffle.secretText();
    fields->dealt = shuffle.dealt();
    fields->sealsSecret = true;
  } else {
    // A secret or deck left from the record's earlier use must not stand beside this round's
    // commitment.
    fields->secret.reset();
    fields->dealt.reset();
  }
}

// A kept round's shuffle as the game writes it, {"commitment", "playerSeed", "round"}; none
// for anything else.
std::optional<RoundEntry::Shuffle> shuffleOf(const Json& kept) {
  // An ordered_json object keeps its members in the order they were read, so the size check and
  // the single walk below demand that order too. The same three members in another order give
  // none, and replay then keeps them as read.
  if (!kept.is_object() || kept.size() != 3) return std::nullopt;
  auto member = kept.begin();
  if (member.key() != "commitment" || !member->is_string()) return std::nullopt;
  RoundEntry::Shuffle fields;
  fields.commitment = member->get<std::string>();
  ++member;
  if (member.key() != "playerSeed" || !member->is_string()) return std::nullopt;
  fields.playerSeed = member->get<std::string>();
  ++member;
  // The library holds a whole number above the signed range as unsigned, and get would convert it
  // without complaint: 2^63 would come out negative.
  if (member.key() != "round" || !member->is_number_integer() ||
      (member->is_number_unsigned() && member->get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max())) {
    return std::nullopt;
  }
  fields.round = member->get<std::int64_t>();
  return fields;
}

// The pointer is into the map given and lasts no longer than it. Null tells a seat without a
// result from one whose result is 0.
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

// A moment in UTC, as a spreadsheet reads it: "2026-12-26T07:45:12Z". Many rounds end in one
// second of a fast run: the last second's text is kept.
const char* utcText(std::time_t when) {
  struct Made {
    std::time_t when = 0;
    char text[24] = {};
  };
  // One buffer for each thread, so no lock is needed. The text returned is good until the same
  // thread asks for another second; fillEntry copies it at once.
  thread_local Made made;
  // The empty text marks a buffer never written. Without that test a first call for time 0, which
  // replay makes when no time item came, would match the initial `when` and return nothing.
  if (made.text[0] == '\0' || when != made.when) {
    std::tm parts{};
    gmtime_r(&when, &parts);
    std::strftime(made.text, sizeof made.text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    made.when = when;
  }
  return made.text;
}

// Thrown by Item for a field that is not in the expected form; replay catches it and gives no
// entry.
struct Unreadable {};

void numberTo(std::string& out, std::int64_t number) {
  // The longest 64-bit number takes 20 characters, a minus and 19 digits, so to_chars cannot run
  // out of room and its error is not looked at.
  char digits[24];
  const auto written = std::to_chars(std::begin(digits), std::end(digits), number);
  out.append(digits, written.ptr);
}

}  // namespace

void RoundJournal::onBettingOpened() {
  // Each seat as new, its texts and lists keeping their room for this round.
  for (Seat& seat : seats_) {
    seat.moneyStart = seat.staked = seat.credited = seat.granted = seat.lostToMistakes = 0;
    seat.name.clear();
    seat.quickBets.clear();
  }
  events_.clear();
  deck_.clear();
  news_.clear();
  // The new round has a secret of its own, which takeNewsTo must write once more.
  secretTold_ = false;
  // Without players the seats stay nameless with 0 money.
  if (!PlayerManager::Instance) return;
  for (int id = 0; id < 5; ++id) {
    const User& user = PlayerManager::Instance->getUserByPlayerId(id);
    seats_[id].moneyStart = user.money;
    seats_[id].name = user.userName;
  }
}

// The space is what parts one item from the next, so an item must not hold one.
void RoundJournal::tell(std::string_view item) {
  news_ += item;
  news_ += ' ';
}

namespace {

// A shortcut for one digit, which seats and flags are; the text is the same as numberTo gives. 7
// is written directly, while 10 and -7 go the longer way.
void fieldTo(std::string& out, std::int64_t number) {
  if (number >= 0 && number < 10) {
    out += static_cast<char>('0' + number);
  } else {
    numberTo(out, number);
  }
}

// A missing card still takes up its field, as '-', so the fields after the letter keep their
// number; Item::card turns it back into none.
void fieldTo(std::string& out, const std::optional<Card>& card) {
  if (card) {
    ledger_text::cardCodeTo(out, *card);
  } else {
    out += '-';
  }
}

}  // namespace

// The fold runs from left to right, so the fields keep the order of the arguments, and a comma
// goes before each but the first: 'b' with 2, 50 and 0 gives "b2,50,0 ". Replay reads the fields
// in this same order, so a change here or in a caller needs its match there.
template <class... Fields>
void RoundJournal::tell(char letter, const Fields&... fields) {
  news_ += letter;
  bool first = true;
  const auto field = [&](const auto& value) {
    if (!first) news_ += ',';
    first = false;
    fieldTo(news_, value);
  };
  (field(fields), ...);
  news_ += ' ';
}

// Grants belong to seat 0, so the item carries no seat.
void RoundJournal::onGrant(std::int64_t amount) {
  seats_[0].granted += amount;
  tell('g', amount);
}

// A tally only: it enters neither moneyEnd nor the sum that balances checks.
void RoundJournal::onMistake(std::int64_t gold) {
  seats_[0].lostToMistakes += gold;
  tell('m', gold);
}

// The list replaces the seat's earlier one. The seat is checked before anything is written, so a
// seat out of range leaves neither a list nor an item. Amounts 10 and 50 for seat 1 give "q1,10,50
// ", and an empty list gives "q1 ".
void RoundJournal::onQuickBets(int playerId, const std::vector<std::int64_t>& amounts) {
  if (playerId < 0 || playerId >= 5) return;
  seats_[playerId].quickBets = amounts;
  news_ += 'q';
  fieldTo(news_, playerId);
  for (std::int64_t amount : amounts) {
    news_ += ',';
    fieldTo(news_, amount);
  }
  news_ += ' ';
}

void RoundJournal::addEvent(Event event) { events_.push_back(std::move(event)); }

void RoundJournal::stake(int playerId, std::int64_t amount) {
  // Amounts add up, so a double passes only what it adds: a bet of 50 doubled by 50 makes 100
  // staked. An id outside the five seats is left out of the totals.
  if (playerId >= 0 && playerId < 5) seats_[playerId].staked += amount;
}

void RoundJournal::onBet(int playerId, std::int64_t amount, bool forced) {
  stake(playerId, amount);
  addEvent(Event{Event::Type::Bet, playerId, amount, forced, std::nullopt});
  tell('b', std::int64_t{playerId}, amount, std::int64_t{forced ? 1 : 0});
}

// The codes follow one another with no commas, two characters a card, so a deck of 52 makes an
// item of 105 characters with its letter.
void RoundJournal::onShuffled(const std::vector<Card>& deck) {
  deck_ = deck;
  std::string item = "w";
  item.reserve(1 + 2 * deck.size());
  for (const Card& card : deck) ledger_text::cardCodeTo(item, card);
  tell(item);
}

void RoundJournal::onHit(int playerId, const std::optional<Card>& card) {
  addEvent(Event{Event::Type::Hit, playerId, 0, false, card});
  tell('h', std::int64_t{playerId}, card);
}

void RoundJournal::onStand(int playerId) {
  addEvent(Event{Event::Type::Stand, playerId, 0, false, std::nullopt});
  tell('s', std::int64_t{playerId});
}

void RoundJournal::onDouble(int playerId, std::int64_t amount, const std::optional<Card>& card) {
  stake(playerId, amount);
  addEvent(Event{Event::Type::Double, playerId, amount, false, card});
  tell('d', std::int64_t{playerId}, amount, card);
}

// Insurance goes into the same staked total as the bet; the entry shows the two apart from the
// table's own maps.
void RoundJournal::onInsurance(int playerId, std::int64_t amount) {
  stake(playerId, amount);
  addEvent(Event{Event::Type::Insurance, playerId, amount, false, std::nullopt});
  tell('i', std::int64_t{playerId}, amount);
}

// Id 5 is the dealer's place, the key under which fillEntry also finds the dealer's hand. The news
// leaves it out, as the letter alone tells it.
void RoundJournal::onReveal() {
  addEvent(Event{Event::Type::Reveal, 5, 0, false, std::nullopt});
  tell("r");
}

void RoundJournal::onDealerDraw(const std::optional<Card>& card) {
  addEvent(Event{Event::Type::DealerDraw, 5, 0, false, card});
  tell('x', card);
}

// A credit makes no event: it shows in the seat's total and in the news only.
void RoundJournal::onCredit(int playerId, std::int64_t amount) {
  if (playerId >= 0 && playerId < 5) seats_[playerId].credited += amount;
  tell('c', std::int64_t{playerId}, amount);
}

// Gathers pointers into the live round and players rather than copies, so the result is to be used
// at once. Without a round the bets stay null, which makes fillEntry leave the seats out; the
// hands point to a static empty map, so they can be read either way.
RoundJournal::Table RoundJournal::table() const {
  static const CardMap noHands;
  Table table;
  table.bets = round ? &round->mapBet : nullptr;
  table.insurances = round ? &round->mapInsurance : nullptr;
  table.hands = round ? &round->mapUserCards : &noHands;
  table.moneyReq = round ? round->moneyReq : 0;
  if (round) table.liveShuffle = &round->roundShuffle();
  // The seats may have gone before the round (a table closing); then their money is what the
  // round's own events make of it.
  if (PlayerManager* players = PlayerManager::Instance.get(); players && round) {
    for (int id = 0; id < 5; ++id) table.users[static_cast<std::size_t>(id)] = &players->getUserByPlayerId(id);
  }
  table.time = std::time(nullptr);
  return table;
}

// No results are passed, so the entry is never marked settled.
RoundEntry RoundJournal::entryOf(const Table& table) const {
  RoundEntry record;
  fillEntry(record, table);
  return record;
}

// The record may be one already filled, as finished_ is at each settlement, so every member has to
// be written or cleared here; one left alone would carry the last round's value into this one.
// When table.bets is set, table.insurances must be too.
void RoundJournal::fillEntry(RoundEntry& record, const Table& table, const CardUtils::ResultMap* bets,
                             const CardUtils::ResultMap* insurances) const {
  record.round = roundNumber();
  record.visit = visit;
  record.moneyReq = table.moneyReq;
  record.deck = deck_;
  if (table.liveShuffle) {
    shuffleTo(record.shuffle, *table.liveShuffle);
  } else {
    record.shuffle = table.shuffle;
  }
  record.shuffleAsRead = table.shuffleAsRead;
  record.events = events_;
  record.settled = bets && insurances;
  if (table.bets) {
    record.seats.resize(5);
    for (int id = 0; id < 5; ++id) {
      const Seat& seat = seats_[id];
      const User* user = table.users[static_cast<std::size_t>(id)];
      RoundEntry::Seat& entry = record.seats[static_cast<std::size_t>(id)];
      entry.name = user ? user->userName : seat.name;
      entry.moneyStart = seat.moneyStart;
      entry.quickBets = seat.quickBets;
      entry.bet = valueOr(*table.bets, id, 0);
      entry.insurance = valueOr(*table.insurances, id, 0);
      handCardsTo(entry.cards, *table.hands, id);
      // Cleared first, since a seat that had a result last round may have none now.
      entry.result.reset();
      entry.pay.reset();
      entry.insuranceResult.reset();
      entry.insurancePay.reset();
      if (record.settled) {
        if (const UserResult* result = findResult(*bets, id)) {
          entry.result = result->result;
          entry.pay = result->moneyPay;
        }
        if (const UserResult* insurance = findResult(*insurances, id)) {
          entry.insuranceResult = insurance->result;
          entry.insurancePay = insurance->moneyPay;
        }
      }
      entry.staked = seat.staked;
      entry.credited = seat.credited;
      entry.granted = seat.granted;
      entry.lostToMistakes = seat.lostToMistakes;
      // A live user's money is read, not worked out, so balances then compares two separate
      // accounts. Without one it is derived: 1000 at the start, 200 staked, 300 credited and 50
      // granted give 1150.
      entry.moneyEnd = user ? user->money : seat.moneyStart - seat.staked + seat.credited + seat.granted;
    }
  } else {
    record.seats.clear();
  }
  handCardsTo(record.dealerCards, *table.hands, 5);
  record.time = utcText(table.time);
  record.kind.reset();
}

// Null JSON until a round has settled. The tree is built on the first call after a settlement and
// then reused, so a reference from an earlier call changes under its holder once a later round is
// asked for. Though const, it writes members, so two threads must not call it together.
const Json& RoundJournal::finished() const {
  static const Json none;
  if (!finished_.settled) return none;  // no round settled yet
  if (!finishedJsonMade_) {
    finishedJson_ = finished_.toJson();
    finishedJsonMade_ = true;
  }
  return finishedJson_;
}

Json RoundJournal::head() const {
  Json shuffle = round ? round->roundShuffle().fields() : Json::object();
  // The secret is kept only once it may be shown, as its own news.
  shuffle.erase("secret");
  Json seats = Json::array();
  // Each seat is a pair, name then money, which replay reads by position.
  for (const Seat& seat : seats_) seats.push_back(Json::array({seat.name, seat.moneyStart}));
  return Json{{"round", roundNumber()},
              {"visit", visit},
              {"moneyReq", round ? round->moneyReq : 0},
              {"shuffle", std::move(shuffle)},
              {"seats", std::move(seats)}};
}

std::string RoundJournal::headLine() const {
  std::string line;
  headLineTo(line);
  return line;
}

// Must keep the same members in the same order as head(), since the two stand for one text; a
// member added to one has to be added to the other and to replay.
void RoundJournal::headLineTo(std::string& line) const {
  line += kept_round::BEGINS;
  line += "{\"round\":";
  numberTo(line, roundNumber());
  line += ",\"visit\":";
  numberTo(line, visit);
  line += ",\"moneyReq\":";
  numberTo(line, round ? round->moneyReq : 0);
  line += ",\"shuffle\":{";
  // A shuffle not open leaves an empty object, which replay takes as a shuffle to be kept as read.
  if (round && round->roundShuffle().isOpen()) {
    const RoundShuffle& shuffle = round->roundShuffle();
    line += "\"commitment\":";
    ledger_text::jsonTextTo(line, shuffle.commitment());
    line += ",\"playerSeed\":";
    ledger_text::jsonTextTo(line, shuffle.seed());
    line += ",\"round\":";
    numberTo(line, shuffle.round());
  }
  line += "},\"seats\":[";
  for (std::size_t id = 0; id < seats_.size(); ++id) {
    if (id > 0) line += ',';
    line += '[';
    ledger_text::jsonTextTo(line, seats_[id].name);
    line += ',';
    numberTo(line, seats_[id].moneyStart);
    line += ']';
  }
  line += "]}\n";
}

void RoundJournal::takeNewsTo(std::string& out) {
  // Calls may be many in a round, but the secret goes out in the first one after it is revealed
  // and not again.
  if (round && !secretTold_ && round->roundShuffle().revealed()) {
    secretTold_ = true;
    news_ += 'k';
    news_ += round->roundShuffle().secretText();
    news_ += ' ';
  }
  // Each call ends with the time, even when nothing else happened. Replay lets a later time
  // replace an earlier one, so the rebuilt entry bears the moment of the last call.
  news_ += 't';
  numberTo(news_, static_cast<std::int64_t>(std::time(nullptr)));
  news_ += ' ';
  out += news_;
  news_.clear();
}

namespace {

// One item of the news, read strictly: what the game writes and nothing else.
class Item {
 public:
  explicit Item(std::string_view text) : text_(text) {}
  // Empty text alone is not the end: after "2," has given its 2, the comma still promises a field,
  // so a trailing comma is not passed over.
  bool done() const { return text_.empty() && !comma_; }
  std::int64_t number() {
    const std::string_view field = next();
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // from_chars stops at the first character it cannot use, so the end is compared as well: "12x"
    // would otherwise pass as 12.
    if (field.empty() || error != std::errc() || end != field.data() + field.size()) throw Unreadable{};
    return value;
  }
  // Only 0 to 4 pass, so the observer methods get ids that fit the seats.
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
    // The card is written out again and compared, so a code is taken only in the exact spelling
    // cardCode gives.
    if (!card || ledger_text::cardCode(*card) != code) throw Unreadable{};
    return *card;
  }
  // Takes all that is left without parting it at commas, and leaves the item done.
  std::string_view rest() { return std::exchange(text_, std::string_view()); }

 private:
  std::string_view next() {
    // Reached when an item has too few fields, such as "b2,50" when the forced flag is asked for.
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

// Works on a journal of its own with no round set, so its number comes from the head and its money
// from the events. The pointers into `record` are used only within this call.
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
    // roundNumber adds the 1 back: a head with round 7 gives 6 rounds before and the number 7
    // again. Hence the check above that the number is at least 1 and fits an int.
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
    const Json& shuffle = head.at("shuffle");
    // The secret comes as an item of its own, so a head that already holds one is refused.
    if (!shuffle.is_object() || shuffle.contains("secret")) return std::nullopt;
    table.shuffle = shuffleOf(shuffle);
    // Anything but the game's own shape is kept as it was read, and so is no shuffle at all.
    if (!table.shuffle) table.shuffleAsRead = shuffle;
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
          // The fields are read into variables one by one because C++ does not fix the order in
          // which a call's arguments are worked out; reading them inside the call could swap seat
          // and amount.
          const int id = item.seat();
          const std::int64_t amount = item.number();
          const std::int64_t forced = item.number();
          if (forced != 0 && forced != 1) return std::nullopt;
          journal.onBet(id, amount, forced == 1);
          break;
        }
        case 'w': {
          const std::string_view codes = item.rest();
          // 104 characters are 52 cards of two each; an odd length would leave half a card.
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
          // One of the two is set by now, so the secret goes into whichever form the shuffle was
          // kept in.
          if (table.shuffle) {
            table.shuffle->secret = std::string(secret);
          } else {
            (*table.shuffleAsRead)["secret"] = std::string(secret);
          }
          break;
        }
        case 't': time = item.number(); break;
        default: return std::nullopt;
      }
      // An item with fields left over, such as "s2,5", spoils the whole replay rather than being
      // cut short.
      if (!item.done()) return std::nullopt;
    }
    table.time = static_cast<std::time_t>(time);
    return journal.entryOf(table).toJson();
  } catch (const Unreadable&) {
    return std::nullopt;
  } catch (const Json::exception&) {
    // Thrown by the library when a member of the head is missing or of another type.
    return std::nullopt;
  }
}

bool RoundJournal::balances(const Json& entry) {
  const auto seats = entry.find("seats");
  // No seats means no money to check, as in an entry made without a table.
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
      // A missing figure counts as 0, as granted is left out of the entry when it is 0.
      if (found == seat.end()) continue;
      if (!found->is_number_integer()) return false;
      figures[i] = found->get<std::int64_t>();
    }
    std::int64_t sum = 0;
    // Figures from the store may be of any size, and signed overflow is undefined in C++, so each
    // step reports it and the entry then fails. With 1000, 200, 300 and 50 the sum runs 800, 1100,
    // 1150, which must equal moneyEnd.
    if (__builtin_sub_overflow(figures[0], figures[1], &sum) || __builtin_add_overflow(sum, figures[2], &sum) ||
        __builtin_add_overflow(sum, figures[3], &sum) || sum != figures[4]) {
      return false;
    }
  }
  return true;
}

// The seats' money and credits are read as they stand, so payouts must be credited before this
// call. The entry is filled before the count goes up; after it, roundNumber would give the next
// round's number.
void RoundJournal::onSettled(const CardUtils::ResultMap& bets, const CardUtils::ResultMap& insurances) {
  fillEntry(finished_, table(), &bets, &insurances);
  finishedJsonMade_ = false;
  ++round_;
}

}  // namespace razuzo
