/*
 * Turns the entry of one round into text in three ways: a JSON tree (toJson), the same JSON as one
 * line built without a tree (dumpTo), and the short row of the ledger (ledgerRow). ledgerRow first
 * asks writableStraight whether the short form can hold the entry; if not, the tree is built and
 * compacted instead. The short row leaves out key names where the shape has a number, and puts a
 * mark in place of a value that the rest of the row gives. The writers must keep the same members
 * in the same order, so a member added to one has to be added to the others. The last short row is
 * kept beside its entry, so that recent can hand the entry back for the same text.
 */
#include "round/round_entry.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>
#include <utility>

#include "round/ledger_text.h"
#include "rules/fair_shuffle.h"
#include "rules/user_utils.h"

namespace razuzo {

namespace {

using Json = nlohmann::ordered_json;
using Type = RoundEntry::Event::Type;
using ledger_text::jsonTextTo;
using ledger_text::knownObject;
using ledger_text::knownShape;
using ledger_text::storedTextTo;

// A card of the deck: one the stored text names in two letters.
bool isDeckCard(const Card& card) {
  // Values run from 1 to 14, with both 1 and 14 read as the ace. The letter functions below count
  // on these ranges: outside them rankLetter gives a character that is no rank and suitLetter
  // reads past its text.
  const int suit = static_cast<int>(card.getSuit());
  return card.getValue() >= 1 && card.getValue() <= 14 && suit >= 1 && suit <= 4;
}

// The default branch is right only for 2 to 9, where '0' + value is a single digit; 7 gives '7'.
// Ten has to be a letter so that each card stays two characters wide.
char rankLetter(int value) {
  switch (value) {
    case 1:
    case 14: return 'A';
    case 10: return 'T';
    case 11: return 'J';
    case 12: return 'Q';
    case 13: return 'K';
    default: return static_cast<char>('0' + value);
  }
}

// The suit's number is the index, so 1 gives S and 4 gives C; the '?' only fills place 0.
char suitLetter(const Card& card) { return "?SHDC"[static_cast<int>(card.getSuit())]; }

// The two letters of ledger_text::cardCode, for a deck card.
void codeTo(std::string& out, const Card& card) {
  out += rankLetter(card.getValue());
  out += suitLetter(card);
}

// Both name a card the same way (the low ace and the ace are one card).
bool sameText(const Card& a, const Card& b) {
  // Compares by the letter, so values 1 and 14 of one suit match here, though their numbers
  // differ.
  return rankLetter(a.getValue()) == rankLetter(b.getValue()) && a.getSuit() == b.getSuit();
}

// The longest 64-bit number, the lowest negative one, takes 20 characters, so 24 always hold it.
// to_chars writes no closing zero, hence the append up to written.ptr.
void numberTo(std::string& out, std::int64_t number) {
  char digits[24];
  const auto written = std::to_chars(std::begin(digits), std::end(digits), number);
  out.append(digits, written.ptr);
}

// A list of cards as the stored text has it: its codes, or [] for none.
void cardsTo(std::string& out, const std::vector<Card>& cards) {
  if (cards.empty()) {
    out += "[]";
    return;
  }
  // The codes follow the prefix with nothing between them, as each is two characters: an ace of
  // suit 1 and a ten of suit 2 give "@cASTH", quotes included.
  out += "\"@c";
  for (const Card& card : cards) codeTo(out, card);
  out += '"';
}

Json cardList(const std::vector<Card>& cards) {
  Json list = Json::array();
  for (const Card& card : cards) list.push_back(card.toString());
  return list;
}

// The key stays in the tree with null when there is no card, so the shape of an event depends on
// its type alone.
Json cardOrNull(const std::optional<Card>& card) { return card ? Json(card->toString()) : Json(nullptr); }

const char* typeName(Type type) {
  switch (type) {
    case Type::Bet: return "bet";
    case Type::Hit: return "hit";
    case Type::Stand: return "stand";
    case Type::Double: return "double";
    case Type::Insurance: return "insurance";
    case Type::Reveal: return "reveal";
    case Type::DealerDraw: return "dealerDraw";
  }
  return "";
}

// These two types are written in the short text without a player id, which is why writableStraight
// insists on id 5 for them.
bool dealersEvent(Type type) { return type == Type::Reveal || type == Type::DealerDraw; }

// The keys come out in the order they are set here, since ordered_json keeps it; eventTo writes
// the same keys in the same order and has to change along with this.
Json eventJson(const RoundEntry::Event& event) {
  Json out = Json::object();
  out["type"] = typeName(event.type);
  out["playerId"] = event.playerId;
  switch (event.type) {
    case Type::Bet:
      out["amount"] = event.amount;
      out["forced"] = event.forced;
      break;
    case Type::Hit:
    case Type::DealerDraw: out["card"] = cardOrNull(event.card); break;
    case Type::Double:
      out["amount"] = event.amount;
      out["card"] = cardOrNull(event.card);
      break;
    case Type::Insurance: out["amount"] = event.amount; break;
    case Type::Stand:
    case Type::Reveal: break;
  }
  return out;
}

Json shuffleJson(const RoundEntry::Shuffle& shuffle) {
  Json out = Json::object();
  out["commitment"] = shuffle.commitment;
  out["playerSeed"] = shuffle.playerSeed;
  out["round"] = shuffle.round;
  if (shuffle.secret) out["secret"] = *shuffle.secret;
  return out;
}

// The four result keys exist only in a settled round, where a missing value is null. A grant or a
// loss to mistakes has a key only when it is not zero. seatShape, seatValuesTo and seatTo follow
// the same conditions and order.
Json seatJson(const RoundEntry::Seat& seat, int id, bool settled) {
  Json entry = Json::object();
  entry["playerId"] = id;
  entry["name"] = seat.name;
  entry["moneyStart"] = seat.moneyStart;
  entry["quickBets"] = seat.quickBets;
  entry["bet"] = seat.bet;
  entry["insurance"] = seat.insurance;
  entry["cards"] = cardList(seat.cards);
  if (settled) {
    entry["result"] = seat.result ? Json(*seat.result) : Json(nullptr);
    entry["pay"] = seat.pay ? Json(*seat.pay) : Json(nullptr);
    entry["insuranceResult"] = seat.insuranceResult ? Json(*seat.insuranceResult) : Json(nullptr);
    entry["insurancePay"] = seat.insurancePay ? Json(*seat.insurancePay) : Json(nullptr);
  }
  entry["staked"] = seat.staked;
  entry["credited"] = seat.credited;
  if (seat.granted != 0) entry["granted"] = seat.granted;
  if (seat.lostToMistakes != 0) entry["goldLostToMistakes"] = seat.lostToMistakes;
  entry["moneyEnd"] = seat.moneyEnd;
  return entry;
}

// ---- the stored text --------------------------------------------------------------------

// Everything the short text's writer takes in as the journal has it: cards it names in two
// letters, events it writes in a few, a shuffle of the game's own shape, a table's five seats. An entry with
// anything else (never the game's own) goes the long way, through its tree.
bool writableStraight(const RoundEntry& entry) {
  // A shuffle held as it was read may have any shape, so only the tree can carry it unchanged.
  if (entry.shuffleAsRead) return false;
  const auto cards = [](const std::vector<Card>& list) {
    for (const Card& card : list) {
      if (!isDeckCard(card)) return false;
    }
    return true;
  };
  // Five is also the size of the fixed arrays in SeatValues and seatsTo, so a sixth seat must be
  // turned away here, before they are indexed.
  if (!cards(entry.deck) || !cards(entry.dealerCards) || entry.seats.size() > 5) return false;
  for (const RoundEntry::Seat& seat : entry.seats) {
    if (!cards(seat.cards)) return false;
  }
  for (const RoundEntry::Event& event : entry.events) {
    if (event.card && !isDeckCard(*event.card)) return false;
    // The short text drops the id of a dealer's event, so any id but 5 would be lost. The other
    // events must belong to seats 0 to 4.
    if (dealersEvent(event.type) ? event.playerId != 5 : (event.playerId < 0 || event.playerId > 4)) return false;
  }
  return true;
}

// The money a seat should end with: moneyStart - staked + credited + granted. With 10000 at the
// start, 750 staked and 1500 credited, that is 10750. lostToMistakes takes no part in the sum. If
// any step overflows the result is empty, which compares unequal to every amount, so callers treat
// it as a sum that does not agree.
std::optional<std::int64_t> moneyEndOf(const RoundEntry::Seat& seat) {
  std::int64_t sum = 0;
  if (__builtin_sub_overflow(seat.moneyStart, seat.staked, &sum) || __builtin_add_overflow(sum, seat.credited, &sum) ||
      __builtin_add_overflow(sum, seat.granted, &sum)) {
    return std::nullopt;
  }
  return sum;
}

// Stands where a value can be worked out from the rest of the row. The quotes are part of it, so
// it goes into the text as a complete JSON string.
constexpr std::string_view kMark = "\"@=\"";

void optionalTo(std::string& out, const auto& value) {
  if (value) {
    numberTo(out, *value);
  } else {
    out += "null";
  }
}

// "b3,1500,0 h2,JC s3 d0,500,TH i0,250 r x4C"
void eventsTo(std::string& out, const std::vector<RoundEntry::Event>& events) {
  if (events.empty()) {
    out += "[]";
    return;
  }
  // Events are parted by one space and begin with a letter for their type; inside an event, commas
  // part the fields. A missing card is written as '-', so the field is still there.
  out += "\"@e";
  bool first = true;
  const auto card = [&out](const std::optional<Card>& card) {
    if (card) {
      codeTo(out, *card);
    } else {
      out += '-';
    }
  };
  for (const RoundEntry::Event& event : events) {
    if (!first) out += ' ';
    first = false;
    switch (event.type) {
      case Type::Bet:
        out += 'b';
        numberTo(out, event.playerId);
        out += ',';
        numberTo(out, event.amount);
        out += event.forced ? ",1" : ",0";
        break;
      case Type::Hit:
        out += 'h';
        numberTo(out, event.playerId);
        out += ',';
        card(event.card);
        break;
      case Type::Stand:
        out += 's';
        numberTo(out, event.playerId);
        break;
      case Type::Double:
        out += 'd';
        numberTo(out, event.playerId);
        out += ',';
        numberTo(out, event.amount);
        out += ',';
        card(event.card);
        break;
      case Type::Insurance:
        out += 'i';
        numberTo(out, event.playerId);
        out += ',';
        numberTo(out, event.amount);
        break;
      case Type::Reveal: out += 'r'; break;
      case Type::DealerDraw:
        out += 'x';
        card(event.card);
        break;
    }
  }
  out += '"';
}

// A seat's keys as the tree has them, by whether the round is settled and the seat holds a
// grant or a loss to mistakes: eight shapes in all, each with its number among the shapes the
// game writes, found once.
struct SeatShape {
  std::vector<std::string_view> keys;
  std::optional<std::size_t> known;
};

// The variant is a sum of bits: 1 for settled, 2 for a grant, 4 for a loss to mistakes. Variant 5
// is a settled seat with a loss and no grant, which makes 7 + 4 + 2 + 1 + 1 = 15 keys. Variant 7
// has the most, 16, the limit set by SeatValues::kMostKeys; a new key needs that limit raised. The
// table is built on the first call and only read afterwards.
const SeatShape& seatShape(int variant) {
  static const std::array<SeatShape, 8> shapes = [] {
    std::array<SeatShape, 8> made;
    for (int v = 0; v < 8; ++v) {
      std::vector<std::string_view>& keys = made[static_cast<std::size_t>(v)].keys;
      keys = {"playerId", "name", "moneyStart", "quickBets", "bet", "insurance", "cards"};
      if (v & 1) keys.insert(keys.end(), {"result", "pay", "insuranceResult", "insurancePay"});
      keys.insert(keys.end(), {"staked", "credited"});
      if (v & 2) keys.push_back("granted");
      if (v & 4) keys.push_back("goldLostToMistakes");
      keys.push_back("moneyEnd");
      made[static_cast<std::size_t>(v)].known = knownShape(keys);
    }
    return made;
  }();
  return shapes[static_cast<std::size_t>(variant)];
}

// Each seat's values as written, one after another in one text kept from round to round.
struct SeatValues {
  // The offsets array has one place more than this, for the end of the last value.
  static constexpr std::size_t kMostKeys = 16;
  std::string text;
  struct Row {
    int variant = 0;
    std::size_t count = 0;
    std::array<std::uint32_t, kMostKeys + 1> at{};  // value k is text[at[k], at[k + 1])
  };
  std::array<Row, 5> rows;

  // Cuts value k out by its offsets. Offsets are stored rather than views because the text may
  // move in memory while later seats are still being appended. The view returned holds only until
  // the text is changed.
  std::string_view value(std::size_t row, std::size_t k) const {
    const Row& r = rows[row];
    return std::string_view(text).substr(r.at[k], r.at[k + 1] - r.at[k]);
  }
};

// Appends the seat's values in exactly the key order of seatShape for its variant, as value k is
// later paired with key k by position alone.
void seatValuesTo(SeatValues& values, std::size_t id, const RoundEntry::Seat& seat, const RoundEntry& entry) {
  std::string& out = values.text;
  SeatValues::Row& row = values.rows[id];
  row.variant = (entry.settled ? 1 : 0) | (seat.granted != 0 ? 2 : 0) | (seat.lostToMistakes != 0 ? 4 : 0);
  row.count = 0;
  // Notes where the next value begins, so it must be called once before each value, and only for
  // keys the variant has.
  const auto next = [&] { row.at[row.count++] = static_cast<std::uint32_t>(out.size()); };
  // Each seat's id is its place.
  next();
  out += kMark;
  next();
  storedTextTo(out, seat.name);
  next();
  numberTo(out, seat.moneyStart);
  next();
  // The quick bets are marked when they are what UserUtils gives for this starting money and the
  // round's moneyReq; any other list is written out in full.
  if (seat.quickBets == UserUtils::getListQuickBet(seat.moneyStart, entry.moneyReq)) {
    out += kMark;
  } else {
    out += '[';
    for (std::size_t i = 0; i < seat.quickBets.size(); ++i) {
      if (i > 0) out += ',';
      numberTo(out, seat.quickBets[i]);
    }
    out += ']';
  }
  next();
  numberTo(out, seat.bet);
  next();
  numberTo(out, seat.insurance);
  next();
  cardsTo(out, seat.cards);
  if (entry.settled) {
    next();
    optionalTo(out, seat.result);
    next();
    optionalTo(out, seat.pay);
    next();
    optionalTo(out, seat.insuranceResult);
    next();
    optionalTo(out, seat.insurancePay);
  }
  next();
  std::int64_t stake = 0;
  // A bet of 500 and an insurance of 250 with 750 staked gives the mark. If the sum differs or
  // overflows, the number itself is written.
  if (!__builtin_add_overflow(seat.bet, seat.insurance, &stake) && stake == seat.staked) {
    out += kMark;
  } else {
    numberTo(out, seat.staked);
  }
  next();
  numberTo(out, seat.credited);
  if (seat.granted != 0) {
    next();
    numberTo(out, seat.granted);
  }
  if (seat.lostToMistakes != 0) {
    next();
    numberTo(out, seat.lostToMistakes);
  }
  next();
  // An overflow in moneyEndOf gives an empty optional, which never equals moneyEnd, so the amount
  // is then written as a number.
  if (moneyEndOf(seat) == seat.moneyEnd) {
    out += kMark;
  } else {
    numberTo(out, seat.moneyEnd);
  }
  // Closes the last value; without this offset value() could not tell its length.
  row.at[row.count] = static_cast<std::uint32_t>(out.size());
}

// The seats as a table: each shape of seat once, with the values all its rows share, then a
// row for each seat holding the rest (ledger_text.h). Values are compared as written, which
// for the numbers, texts, lists and marks a seat holds is comparing them as values.
void seatsTo(std::string& out, const RoundEntry& entry, bool& marked) {
  if (entry.seats.empty()) {
    out += "[]";
    return;
  }
  const std::size_t seats = entry.seats.size();
  // Never destroyed, as the last row: a round settled at exit still writes through here.
  thread_local SeatValues* const kept = new SeatValues;
  SeatValues& values = *kept;
  // The offsets in the rows count from the start of this text, so the former round's values have
  // to go first.
  values.text.clear();
  for (std::size_t id = 0; id < seats; ++id) seatValuesTo(values, id, entry.seats[id], entry);
  // Each seat's playerId is written as a mark, so a row with even one seat holds marks.
  marked = true;

  if (seats < 2) {
    // One seat is no table: an object of its members.
    const SeatShape& shape = seatShape(values.rows[0].variant);
    out += "[{";
    for (std::size_t k = 0; k < shape.keys.size(); ++k) {
      if (k > 0) out += ',';
      storedTextTo(out, shape.keys[k]);
      out += ':';
      out += values.value(0, k);
    }
    out += "}]";
    return;
  }
  // The shapes in the order their first seat comes, and each seat's among them.
  std::array<int, 5> variants{};
  std::size_t shapeCount = 0;
  std::array<std::size_t, 5> shapeOf{};
  std::array<std::size_t, 5> firstRow{};
  std::array<std::size_t, 5> rowsOfShape{};
  // Numbers the variants by first appearance. Seats with variants 1, 1, 3, 1, 3 give two shapes:
  // shapeOf is 0, 0, 1, 0, 1, rowsOfShape is 3 and 2, and firstRow is 0 and 2.
  for (std::size_t i = 0; i < seats; ++i) {
    std::size_t index = 0;
    while (index < shapeCount && variants[index] != values.rows[i].variant) ++index;
    if (index == shapeCount) {
      variants[shapeCount] = values.rows[i].variant;
      firstRow[shapeCount] = i;
      rowsOfShape[shapeCount] = 0;
      ++shapeCount;
    }
    ++rowsOfShape[index];
    shapeOf[i] = index;
  }
  // Shared: every row of the shape holds the first row's value (a shape of one row shares none).
  std::array<std::uint32_t, 5> shared{};
  out += "{\"@s\":[";
  for (std::size_t s = 0; s < shapeCount; ++s) {
    const SeatShape& shape = seatShape(variants[s]);
    const std::optional<std::size_t> known = shape.known;
    if (s > 0) out += ',';
    out += '[';
    bool firstItem = true;
    const auto item = [&]() {
      if (!firstItem) out += ',';
      firstItem = false;
    };
    // With a known shape, its number comes first and the keys are not named; otherwise each item
    // below carries its key.
    if (known) {
      item();
      numberTo(out, static_cast<std::int64_t>(*known));
    }
    for (std::size_t k = 0; k < shape.keys.size(); ++k) {
      const std::string_view first = values.value(firstRow[s], k);
      bool same = rowsOfShape[s] > 1;
      // Rows before firstRow cannot be of this shape, so the search starts after it. One differing
      // value is enough to end it.
      for (std::size_t i = firstRow[s] + 1; same && i < seats; ++i) {
        if (shapeOf[i] == s && values.value(i, k) != first) same = false;
      }
      // Bit k stands for key k, and the rows below leave that value out. Two unsettled seats that
      // both bet 500 share key 4, so bit 16 is set and 500 appears once, in the shape.
      if (same) shared[s] |= std::uint32_t{1} << k;
      item();
      // A shared value sits in its own brackets, so a shared 0 reads [0] and cannot be taken for
      // the bare 0 that says each row holds its own value.
      if (same) {
        out += '[';
        if (!known) {
          storedTextTo(out, shape.keys[k]);
          out += ',';
        }
        out += first;
        out += ']';
      } else if (known) {
        out += '0';
      } else {
        storedTextTo(out, shape.keys[k]);
      }
    }
    out += ']';
  }
  out += "],\"@o\":[";
  for (std::size_t i = 0; i < seats; ++i) {
    if (i > 0) out += ',';
    out += '[';
    numberTo(out, static_cast<std::int64_t>(shapeOf[i]));
    // The values left after the shared ones keep their key order, so the n-th of them belongs to
    // the n-th unshared item of the shape that the row's first number names.
    for (std::size_t k = 0; k < values.rows[i].count; ++k) {
      if (shared[shapeOf[i]] & (std::uint32_t{1} << k)) continue;
      out += ',';
      out += values.value(i, k);
    }
    out += ']';
  }
  out += "]}";
}

// The number of the top object's shape among those the game writes, for an entry with or
// without a shuffle and a kind.
std::size_t entryShape(bool shuffle, bool kind) {
  // Bit 1 stands for a shuffle and bit 2 for a kind. The key order is the one in which toJson sets
  // the members and straightRowTo writes the values. value() relies on all four shapes being among
  // the known ones.
  static const std::array<std::size_t, 4> shapes = [] {
    std::array<std::size_t, 4> found{};
    for (int v = 0; v < 4; ++v) {
      std::vector<std::string_view> keys{"round", "visit", "moneyReq", "deck"};
      if (v & 1) keys.push_back("shuffle");
      keys.insert(keys.end(), {"events", "seats", "dealer", "time"});
      if (v & 2) keys.push_back("kind");
      found[static_cast<std::size_t>(v)] = knownObject(keys).value();
    }
    return found;
  }();
  return shapes[(shuffle ? 1u : 0u) | (kind ? 2u : 0u)];
}

// Writes the row for an entry that writableStraight has accepted. The values stand in the key
// order of entryShape without their names, so no member may be moved or skipped here alone.
void straightRowTo(std::string& out, const RoundEntry& entry) {
  bool marked = false;
  std::optional<FairShuffle::Secret> secret;
  // The deck, the commitment and the shuffle's round are marked only when this is set, so while
  // the entry has no secret they are written in full.
  if (entry.shuffle && entry.shuffle->secret) secret = FairShuffle::secretFromHex(*entry.shuffle->secret);

  out.reserve(1024);
  out += "{\"@k\":[";
  numberTo(out, static_cast<std::int64_t>(entryShape(entry.shuffle.has_value(), entry.kind.has_value())));
  out += ',';
  numberTo(out, entry.round);
  out += ',';
  numberTo(out, entry.visit);
  out += ',';
  numberTo(out, entry.moneyReq);
  out += ',';

  // The deck the shuffle deals is worked out again from it.
  bool deckDerived = false;
  if (secret && !entry.deck.empty()) {
    std::vector<Card> made;
    // The deck is dealt anew only if the entry does not already carry the dealt cards, which saves
    // the work of a shuffle.
    if (!entry.shuffle->dealt) made = FairShuffle::deck(*secret, entry.shuffle->playerSeed, entry.shuffle->round);
    // Refers to one of two lists without copying it; made is declared outside the branch so that
    // it outlives this reference.
    const std::vector<Card>& dealt = entry.shuffle->dealt ? *entry.shuffle->dealt : made;
    // The same cards are the same text; only an ace kept low needs a closer look.
    deckDerived = dealt == entry.deck || (dealt.size() == entry.deck.size() &&
                                          std::equal(dealt.begin(), dealt.end(), entry.deck.begin(), sameText));
  }
  if (deckDerived) {
    out += kMark;
    marked = true;
  } else {
    cardsTo(out, entry.deck);
  }
  if (entry.shuffle) {
    const RoundEntry::Shuffle& shuffle = *entry.shuffle;
    out += ",{\"@k\":[";
    // The shape number depends on whether the secret is there: 4 has four values, 5 ends after the
    // round.
    out += shuffle.secret ? '4' : '5';
    out += ',';
    // With sealsSecret set, the commitment is taken as the secret's own and is not computed again;
    // otherwise it is computed and compared.
    if (secret && (shuffle.sealsSecret || shuffle.commitment == FairShuffle::commitment(*secret))) {
      out += kMark;
      marked = true;
    } else {
      storedTextTo(out, shuffle.commitment);
    }
    out += ',';
    storedTextTo(out, shuffle.playerSeed);
    out += ',';
    // The shuffle's round is marked only if it equals the entry's and the secret is there; without
    // a secret even an equal round is written out.
    if (secret && shuffle.round == entry.round) {
      out += kMark;
      marked = true;
    } else {
      numberTo(out, shuffle.round);
    }
    if (shuffle.secret) {
      out += ',';
      storedTextTo(out, *shuffle.secret);
    }
    out += "]}";
  }
  out += ',';
  eventsTo(out, entry.events);
  out += ',';
  seatsTo(out, entry, marked);
  out += ",{\"@k\":[6,";
  cardsTo(out, entry.dealerCards);
  out += "]},";
  storedTextTo(out, entry.time);
  if (entry.kind) {
    out += ',';
    storedTextTo(out, *entry.kind);
  }
  out += "]";
  // Says that the row holds marks to be worked out. It can be decided only here, after the deck,
  // the shuffle and the seats have had their chance to set the flag.
  if (marked) out += ",\"@d\":1";
  out += '}';
}

// ---- the JSON line ----------------------------------------------------------------------

void cardTextsTo(std::string& out, const std::vector<Card>& cards) {
  out += '[';
  for (std::size_t i = 0; i < cards.size(); ++i) {
    if (i > 0) out += ',';
    jsonTextTo(out, cards[i].toString());
  }
  out += ']';
}

void cardOrNullTo(std::string& out, const std::optional<Card>& card) {
  if (card) {
    jsonTextTo(out, card->toString());
  } else {
    out += "null";
  }
}

// Builds the text of eventJson's object directly. The type's name is added without escaping, which
// its fixed plain words allow.
void eventTo(std::string& out, const RoundEntry::Event& event) {
  out += "{\"type\":\"";
  out += typeName(event.type);
  out += "\",\"playerId\":";
  numberTo(out, event.playerId);
  switch (event.type) {
    case Type::Bet:
      out += ",\"amount\":";
      numberTo(out, event.amount);
      out += event.forced ? ",\"forced\":true" : ",\"forced\":false";
      break;
    case Type::Hit:
    case Type::DealerDraw:
      out += ",\"card\":";
      cardOrNullTo(out, event.card);
      break;
    case Type::Double:
      out += ",\"amount\":";
      numberTo(out, event.amount);
      out += ",\"card\":";
      cardOrNullTo(out, event.card);
      break;
    case Type::Insurance:
      out += ",\"amount\":";
      numberTo(out, event.amount);
      break;
    case Type::Stand:
    case Type::Reveal: break;
  }
  out += '}';
}

// Gives the same members as seatJson, under the same conditions and in the same order, with the
// seat's place as its id.
void seatTo(std::string& out, const RoundEntry::Seat& seat, int id, bool settled) {
  // Puts the comma before the key, so it can serve only after the first member, playerId, which is
  // written by hand.
  const auto member = [&out](const char* key) {
    out += ",\"";
    out += key;
    out += "\":";
  };
  out += "{\"playerId\":";
  numberTo(out, id);
  member("name");
  jsonTextTo(out, seat.name);
  member("moneyStart");
  numberTo(out, seat.moneyStart);
  member("quickBets");
  out += '[';
  for (std::size_t i = 0; i < seat.quickBets.size(); ++i) {
    if (i > 0) out += ',';
    numberTo(out, seat.quickBets[i]);
  }
  out += ']';
  member("bet");
  numberTo(out, seat.bet);
  member("insurance");
  numberTo(out, seat.insurance);
  member("cards");
  cardTextsTo(out, seat.cards);
  if (settled) {
    member("result");
    optionalTo(out, seat.result);
    member("pay");
    optionalTo(out, seat.pay);
    member("insuranceResult");
    optionalTo(out, seat.insuranceResult);
    member("insurancePay");
    optionalTo(out, seat.insurancePay);
  }
  member("staked");
  numberTo(out, seat.staked);
  member("credited");
  numberTo(out, seat.credited);
  if (seat.granted != 0) {
    member("granted");
    numberTo(out, seat.granted);
  }
  if (seat.lostToMistakes != 0) {
    member("goldLostToMistakes");
    numberTo(out, seat.lostToMistakes);
  }
  member("moneyEnd");
  numberTo(out, seat.moneyEnd);
  out += '}';
}

using LastRow = ledger_text::LastWritten<RoundEntry>;

}  // namespace

// Builds the full tree, with every value written out and no marks. The order of the assignments is
// the order of the keys in the text.
Json RoundEntry::toJson() const {
  Json record = Json::object();
  record["round"] = round;
  record["visit"] = visit;
  record["moneyReq"] = moneyReq;
  record["deck"] = cardList(deck);
  // A shuffle kept as it was read takes precedence over the parsed one. If it is empty the key is
  // left out altogether, and the parsed shuffle is not used in its place.
  if (shuffleAsRead) {
    if (!shuffleAsRead->empty()) record["shuffle"] = *shuffleAsRead;
  } else if (shuffle) {
    record["shuffle"] = shuffleJson(*shuffle);
  }
  Json eventList = Json::array();
  for (const Event& event : events) eventList.push_back(eventJson(event));
  record["events"] = std::move(eventList);
  Json seatList = Json::array();
  for (std::size_t id = 0; id < seats.size(); ++id)
    seatList.push_back(seatJson(seats[id], static_cast<int>(id), settled));
  record["seats"] = std::move(seatList);
  record["dealer"] = {{"cards", cardList(dealerCards)}};
  record["time"] = time;
  if (kind) record["kind"] = *kind;
  return record;
}

// Gives the row for the ledger. Only a row written the short way replaces the one kept for recent;
// an entry that goes through the tree leaves the kept row as it was.
std::string RoundEntry::ledgerRow() const {
  if (!writableStraight(*this)) return ledger_text::compact(toJson());
  // Written where it is kept, whose room is there from the rows before.
  LastRow& last = LastRow::ofThisThread();
  last.text.clear();
  straightRowTo(last.text, *this);
  // The entry is copied beside its finished text, so that recent can answer without parsing; the
  // caller gets a copy of the text.
  last.entry = *this;
  return last.text;
}

// Gives the entry behind a row if the text is exactly the last one kept by ledgerRow, else null.
// The empty check keeps an empty text from matching before any row was written. The pointer leads
// into the kept row, so the next short row changes what it points to.
const RoundEntry* RoundEntry::recent(const std::string& text) {
  const LastRow& last = LastRow::ofThisThread();
  return !last.text.empty() && last.text == text ? &last.entry : nullptr;
}

// Appends to the text without clearing it, so the caller may gather several entries in one string.
void RoundEntry::dumpTo(std::string& out) const {
  if (shuffleAsRead) {
    // Only the tree can hold a shuffle of unknown shape. An indent of -1 keeps it on one line, and
    // the replace handler puts a substitute character for invalid UTF-8, where the default would
    // throw.
    out += toJson().dump(-1, ' ', false, Json::error_handler_t::replace);
    return;
  }
  out += "{\"round\":";
  numberTo(out, round);
  out += ",\"visit\":";
  numberTo(out, visit);
  out += ",\"moneyReq\":";
  numberTo(out, moneyReq);
  out += ",\"deck\":";
  cardTextsTo(out, deck);
  if (shuffle) {
    out += ",\"shuffle\":{\"commitment\":";
    jsonTextTo(out, shuffle->commitment);
    out += ",\"playerSeed\":";
    jsonTextTo(out, shuffle->playerSeed);
    out += ",\"round\":";
    numberTo(out, shuffle->round);
    if (shuffle->secret) {
      out += ",\"secret\":";
      jsonTextTo(out, *shuffle->secret);
    }
    out += '}';
  }
  out += ",\"events\":[";
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (i > 0) out += ',';
    eventTo(out, events[i]);
  }
  out += "],\"seats\":[";
  for (std::size_t id = 0; id < seats.size(); ++id) {
    if (id > 0) out += ',';
    seatTo(out, seats[id], static_cast<int>(id), settled);
  }
  out += "],\"dealer\":{\"cards\":";
  cardTextsTo(out, dealerCards);
  out += "},\"time\":";
  jsonTextTo(out, time);
  if (kind) {
    out += ",\"kind\":";
    jsonTextTo(out, *kind);
  }
  out += '}';
}

// True if each seat's moneyEnd agrees with its start, stake, credit and grant. An overflowing sum
// counts as a disagreement, and an entry without seats balances.
bool RoundEntry::balances() const {
  for (const Seat& seat : seats) {
    if (moneyEndOf(seat) != seat.moneyEnd) return false;
  }
  return true;
}

}  // namespace razuzo
