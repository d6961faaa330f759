/*
 * Turns changes in a round's money into short text items and reads a kept round back from them.
 * KeptMoney compares the money now with what the last write left, writes an item for each
 * difference and takes the new values over. Going back, read tells the two forms apart by the
 * first characters; readNews applies the items in order to an empty RoundRecord and hands those it
 * does not know to the journal's replay. The letters written in newsTo and read in apply must stay
 * in step.
 */
#include "round/round_ledger_news.h"

#include <charconv>
#include <optional>
#include <vector>

#include "round/ledger_text.h"
#include "round/round_journal.h"

namespace razuzo::kept_round {

namespace {

using Json = nlohmann::ordered_json;

using ledger_text::cardOf;
using ledger_text::numberOf;
using ledger_text::split;
using ledger_text::Unreadable;

// Seat ids and hand slots are a digit or two: written without a text of their own.
void numberTo(std::string& out, std::int64_t number) {
  if (number >= 0 && number < 10) {
    out += static_cast<char>('0' + number);
  } else {
    out += std::to_string(number);
  }
}

void seatListTo(std::string& out, char letter, const auto& seats) {
  out += letter;
  bool first = true;
  for (int id : seats) {
    if (!first) out += ',';
    numberTo(out, id);
    first = false;
  }
  out += ' ';
}

// A set of seats as a bit each.
std::uint8_t seatBits(const std::set<int>& seats) {
  std::uint8_t bits = 0;
  for (int id : seats) {
    // An id outside 0 to 4 has no bit and is dropped, which also keeps the shift in range. Seats 0
    // and 3 give 1 + 8 = 9.
    if (id >= 0 && id < 5) bits = static_cast<std::uint8_t>(bits | (1u << id));
  }
  return bits;
}

void seatBitsTo(std::string& out, char letter, std::uint8_t bits) {
  out += letter;
  bool first = true;
  for (int id = 0; id < 5; ++id) {
    if (!(bits & (1u << id))) continue;
    if (!first) out += ',';
    numberTo(out, id);
    first = false;
  }
  out += ' ';
}

// A hand's slots up to its last card, "--" for an empty one.
void handCodesTo(std::string& out, const Hand& hand) {
  // Empty slots after the last card are left out, while one between cards keeps its place, so a
  // code's position still tells its slot.
  std::size_t used = hand.size();
  while (used > 0 && !hand[used - 1]) --used;
  for (std::size_t i = 0; i < used; ++i) {
    if (hand[i]) {
      ledger_text::cardCodeTo(out, *hand[i]);
    } else {
      out += "--";
    }
  }
}

void amountTo(std::string& out, std::int64_t amount) { numberTo(out, amount); }

// Each seat whose value is new or another, "L id,value", in the order of the seats; then each
// seat that no longer holds one, "L id". What is kept becomes what is now.
template <class Value, std::size_t N, class Text>
void mapNews(std::string& out, char letter, std::array<std::optional<Value>, N>& kept, const std::map<int, Value>& now,
             Text textTo) {
  // One bit for each seat met in `now`, for the second pass to tell which seats dropped out. With
  // 100 kept for seat 0 and 50 for seat 2, and `now` holding only 200 for seat 0, the bets' news
  // is "B0,200 B2 ".
  unsigned held = 0;
  for (const auto& [id, value] : now) {
    if (id < 0 || static_cast<std::size_t>(id) >= N) continue;
    held |= 1u << id;
    std::optional<Value>& old = kept[static_cast<std::size_t>(id)];
    if (old && *old == value) continue;
    out += letter;
    numberTo(out, id);
    out += ',';
    textTo(out, value);
    out += ' ';
    old = value;
  }
  for (std::size_t id = 0; id < N; ++id) {
    if (!kept[id] || (held & (1u << id))) continue;
    out += letter;
    numberTo(out, static_cast<std::int64_t>(id));
    out += ' ';
    kept[id].reset();
  }
}

// "0,3": seat ids; "" for none.
std::vector<int> seatsOf(std::string_view text) {
  std::vector<int> seats;
  if (text.empty()) return seats;
  for (std::string_view part : split(text, ',')) {
    const std::int64_t id = numberOf(part);
    if (id < 0 || id > 4) throw Unreadable{};
    seats.push_back(static_cast<int>(id));
  }
  return seats;
}

// An item of the round's money, applied to the round: false for one that is not one.
bool apply(RoundRecord& round, std::string_view item) {
  const char letter = item[0];
  const std::string_view body = item.substr(1);
  const std::vector<std::string_view> fields = split(body, ',');
  switch (letter) {
    case 'B':
    case 'N': {
      auto& stakes = letter == 'B' ? round.bets : round.insurances;
      const std::int64_t id = numberOf(fields[0]);
      if (id < 0 || id > 4 || fields.size() > 2) throw Unreadable{};
      // An id alone takes the seat's stake away, as mapNews writes it; a stake of zero still comes
      // with its value, "B2,0".
      if (fields.size() == 1) {
        stakes.erase(static_cast<int>(id));
      } else {
        stakes[static_cast<int>(id)] = numberOf(fields[1]);
      }
      return true;
    }
    case 'H': {
      const std::int64_t id = numberOf(fields[0]);
      if (id < 0 || id > 5 || fields.size() > 2) throw Unreadable{};
      if (fields.size() == 1) {
        round.hands.erase(static_cast<int>(id));
        return true;
      }
      const std::string_view codes = fields[1];
      if (codes.size() % 2 != 0 || codes.size() > 2 * HAND_SLOTS) throw Unreadable{};
      Hand hand{};
      // Two characters a slot: the code at offset 4 belongs to slot 2, and a dashed slot stays
      // empty.
      for (std::size_t at = 0; at < codes.size(); at += 2) {
        const std::string_view code = codes.substr(at, 2);
        if (code != "--") hand[at / 2] = cardOf(code);
      }
      round.hands[static_cast<int>(id)] = hand;
      return true;
    }
    case 'D': {
      // At most 52 cards of two characters each.
      if (body.size() % 2 != 0 || body.size() > 104) throw Unreadable{};
      round.deck.clear();
      for (std::size_t at = 0; at < body.size(); at += 2) round.deck.push_back(cardOf(body.substr(at, 2)));
      return true;
    }
    case 'T': {
      const std::int64_t taken = numberOf(body);
      // Counted against the deck as the items before left it, so the erase cannot run past its
      // end.
      if (taken < 0 || static_cast<std::uint64_t>(taken) > round.deck.size()) throw Unreadable{};
      round.deck.erase(round.deck.begin(), round.deck.begin() + static_cast<std::ptrdiff_t>(taken));
      return true;
    }
    case 'E':
      if (body != "0" && body != "1") throw Unreadable{};
      round.dealerDone = body == "1";
      return true;
    case 'I': round.insured = seatsOf(body); return true;
    case 'P':
    case 'Q': {
      const std::vector<int> seats = seatsOf(body);
      (letter == 'P' ? round.paidBets : round.paidInsurances) = std::set<int>(seats.begin(), seats.end());
      return true;
    }
    // Not a money item: the caller passes it on to the journal.
    default: return false;
  }
}

Json readNews(std::string_view text) {
  // Every line whole: the head, then each write's news.
  if (text.empty() || text.back() != '\n') return nullptr;
  text.remove_suffix(1);
  std::vector<std::string_view> lines = split(text, '\n');
  // Parsing without exceptions, bad text gives a discarded value, which the object test below
  // turns away. read has already matched the prefix cut off here.
  const Json head = Json::parse(lines[0].substr(BEGINS.size()), nullptr, false);
  if (!head.is_object()) return nullptr;
  RoundRecord round;
  std::vector<std::string_view> journal;
  try {
    for (std::size_t line = 1; line < lines.size(); ++line) {
      const std::string_view news = lines[line];
      // Each item is followed by a space.
      if (news.empty() || news.back() != ' ') return nullptr;
      for (std::string_view item : split(news.substr(0, news.size() - 1), ' ')) {
        if (item.empty()) return nullptr;
        if (!apply(round, item)) journal.push_back(item);
      }
    }
  } catch (const Unreadable&) {
    return nullptr;
  }
  // Replayed only after the last line, so the journal is given the round's money as it finally
  // stood.
  const std::optional<Json> entry = RoundJournal::replay(head, journal, round);
  if (!entry) return nullptr;
  return Json{{"round", round.toJson()}, {"entry", *entry}};
}

}  // namespace

std::string headLine(const Json& head) {
  // Compact output escapes line breaks inside strings, so the head stays on one line; bytes that
  // are not valid UTF-8 are replaced instead of making dump throw.
  return std::string(BEGINS) + head.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

RoundMoney RoundMoney::of(const RoundRecord& round) {
  // Only dealerDone is copied; the rest refers into `round`, which must outlive the result.
  return RoundMoney{round.bets, round.insurances, round.insured,  round.hands,
                    round.deck, round.dealerDone, round.paidBets, round.paidInsurances};
}

void KeptMoney::clear() {
  bets_ = {};
  insurances_ = {};
  insured_.clear();
  hands_ = {};
  deck_.clear();
  dealtFrom_ = 0;
  dealerDone_ = false;
  paidBets_ = 0;
  paidInsurances_ = 0;
}

void KeptMoney::newsTo(std::string& out, const RoundMoney& now) {
  mapNews(out, 'B', bets_, now.bets, amountTo);
  mapNews(out, 'N', insurances_, now.insurances, amountTo);
  if (insured_ != now.insured) {
    seatListTo(out, 'I', now.insured);
    insured_ = now.insured;
  }
  mapNews(out, 'H', hands_, now.hands, handCodesTo);
  // The deck only loses cards from its front once it is dealt from.
  const std::size_t left = deck_.size() - dealtFrom_;
  const std::size_t taken = left - std::min(left, now.deck.size());
  if (now.deck.size() <= left &&
      std::equal(now.deck.begin(), now.deck.end(), deck_.begin() + static_cast<std::ptrdiff_t>(dealtFrom_ + taken))) {
    if (taken > 0) {
      out += 'T';
      numberTo(out, static_cast<std::int64_t>(taken));
      out += ' ';
      dealtFrom_ += taken;
    }
  } else {
    out += 'D';
    for (const Card& card : now.deck) ledger_text::cardCodeTo(out, card);
    out += ' ';
    deck_.assign(now.deck.begin(), now.deck.end());
    dealtFrom_ = 0;
  }
  if (dealerDone_ != now.dealerDone) {
    out += now.dealerDone ? "E1 " : "E0 ";
    dealerDone_ = now.dealerDone;
  }
  if (const std::uint8_t paid = seatBits(now.paidBets); paid != paidBets_) {
    seatBitsTo(out, 'P', paid);
    paidBets_ = paid;
  }
  if (const std::uint8_t paid = seatBits(now.paidInsurances); paid != paidInsurances_) {
    seatBitsTo(out, 'Q', paid);
    paidInsurances_ = paid;
  }
}

// The first call only fills `kept` from `before`, its text being thrown away, so that the second
// writes the differences alone.
std::string recordNews(const RoundRecord& before, const RoundRecord& now) {
  KeptMoney kept;
  std::string unused;
  kept.newsTo(unused, RoundMoney::of(before));
  std::string out;
  kept.newsTo(out, RoundMoney::of(now));
  return out;
}

Json read(const std::string& text) {
  if (text.starts_with(BEGINS)) return readNews(text);
  // The whole round as one object, as earlier versions kept it.
  const Json kept = ledger_text::expanded(text);
  // An empty object counts as no round, like text that gives no object.
  return kept.is_object() && !kept.empty() ? kept : Json(nullptr);
}

}  // namespace razuzo::kept_round
