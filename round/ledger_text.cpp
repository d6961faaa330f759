/*
 * Turns a round's JSON entry into a short stored text and back again. On the way out, compact lets
 * derive swap recomputable members for marks, encodeTo writes the text, and putBack restores the
 * entry, which is then kept for the thread so that recentOrExpanded can hand it back unparsed. On
 * the way in, expanded parses the text, decode undoes the short forms, underive fills the marks in
 * and unmark deals with what is left. Both directions share kShapes and kObjects, whose positions
 * are stored in rows. The readers throw Unreadable at malformed text, and expanded then returns
 * the row as parsed.
 */
#include "round/ledger_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "rules/card.h"
#include "rules/fair_shuffle.h"
#include "rules/user_utils.h"

namespace razuzo::ledger_text {

namespace {

using Json = nlohmann::ordered_json;

// The shapes of the journal's seats and events, known here so that a row need not spell
// their keys. Appending is safe; changing one would misread rows already stored.
const std::array<std::vector<std::string_view>, 9> kShapes{{
    {"playerId", "name", "moneyStart", "quickBets", "bet", "insurance", "cards", "result", "pay", "insuranceResult",
     "insurancePay", "staked", "credited", "moneyEnd"},
    {"playerId", "name", "moneyStart", "quickBets", "bet", "insurance", "cards", "result", "pay", "insuranceResult",
     "insurancePay", "staked", "credited", "granted", "moneyEnd"},
    {"playerId", "name", "moneyStart", "quickBets", "bet", "insurance", "cards", "staked", "credited", "moneyEnd"},
    {"playerId", "name", "moneyStart", "quickBets", "bet", "insurance", "cards", "staked", "credited", "granted",
     "moneyEnd"},
    {"type", "playerId", "amount", "forced"},
    {"type", "playerId"},
    {"type", "playerId", "card"},
    {"type", "playerId", "amount", "card"},
    {"type", "playerId", "amount"},
}};

// Objects the game writes one at a time: a round's entry (finished, left, or settled after a
// kill), its shuffle and its dealer. Stored as {"@k": [number, values...]}. Appending is safe.
const std::array<std::vector<std::string_view>, 8> kObjects{{
    {"round", "visit", "moneyReq", "deck", "shuffle", "events", "seats", "dealer", "time"},
    {"round", "visit", "moneyReq", "deck", "shuffle", "events", "seats", "dealer", "time", "kind"},
    {"round", "visit", "moneyReq", "deck", "shuffle", "events", "seats", "dealer", "time", "kind", "dealt", "credited",
     "dealerCards", "moneyEnd"},
    {"round", "visit", "moneyReq", "deck", "events", "seats", "dealer", "time"},
    {"commitment", "playerSeed", "round", "secret"},
    {"commitment", "playerSeed", "round"},
    {"cards"},
    {"round", "visit", "moneyReq", "deck", "events", "seats", "dealer", "time", "kind"},
}};
// A member whose real name begins with "@" is written with a second one, so in a row written here
// this key cannot be an entry's own.
constexpr const char* kObjectKey = "@k";

// Leads a list of cards packed in one string: "@cASTH" is the list "AS", "10H".
constexpr std::string_view kCards = "@c";

// Undoes escapedTo by dropping one "@": "@@c" becomes "@c". A key with a single "@" passes
// unchanged, so unescaped rows still read.
std::string unescaped(const std::string& text) { return text.starts_with("@@") ? text.substr(1) : text; }

// "AS", "TH" for "10H": two letters a card.
std::optional<std::string> cardCode(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  const std::string& text = value.get_ref<const std::string&>();
  const std::optional<Card> card = Card::fromString(text);
  // The spelling must be exactly what Card prints, because the reader rebuilds the text from the
  // code. Another accepted spelling would come back changed, so it gets no code and is stored as
  // plain text.
  if (!card || card->toString() != text) return std::nullopt;
  // Three characters can only be a ten here: "10H" keeps its last letter and becomes "TH".
  return text.size() == 3 ? "T" + text.substr(2) : text;
}

// ---- members worked out again from the rest of a round's entry ---------------------------

// In the entry on its way to the encoder: a member the reader works out again. Entries never
// hold a binary value, so it cannot be taken for one.
Json derivedMark() { return Json::binary({}); }

// How a mark looks in the text. An entry's own "@=" is written as "@@=", so the two stay apart in
// rows written here.
constexpr std::string_view kDerived = "@=";
// Leads the string eventsText makes of a round's events.
constexpr std::string_view kEvents = "@e";
// Set on an entry whose marks are to be worked out.
constexpr const char* kDerivedKey = "@d";

// Gives nothing for a fraction, a text, a mark or a number past the signed range, so callers can
// treat all of these as "cannot be worked out".
std::optional<std::int64_t> integer(const Json& value) {
  if (!value.is_number_integer()) return std::nullopt;
  // Reading such a number as signed would wrap it to a negative one, and the sums below would then
  // work on a false figure.
  if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
    return std::nullopt;
  }
  return value.get<std::int64_t>();
}

// An absent member and one that is not a whole number give the same answer: nothing.
std::optional<std::int64_t> member(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found == object.end() ? std::nullopt : integer(*found);
}

// What a seat staked, as its bet and insurance say, and the money it ends on by its figures.
std::optional<std::int64_t> stakedOf(const Json& seat) {
  const std::optional<std::int64_t> bet = member(seat, "bet");
  const std::optional<std::int64_t> insurance = member(seat, "insurance");
  std::int64_t sum = 0;
  // An overflowing sum counts as no answer, so derive leaves the member written out and underive
  // refuses the row.
  if (!bet || !insurance || __builtin_add_overflow(*bet, *insurance, &sum)) return std::nullopt;
  return sum;
}

// Works out start - staked + credited + granted: 10000 - 1500 + 3000 with no grant gives 11500.
// The stake is passed in because derive and underive each read it at a different moment from
// marking or restoring it.
std::optional<std::int64_t> moneyEndOf(const Json& seat, std::int64_t staked) {
  const std::optional<std::int64_t> start = member(seat, "moneyStart");
  const std::optional<std::int64_t> credited = member(seat, "credited");
  // A seat without the member counts as granted nothing, but one whose grant is not a whole number
  // gives no result at all.
  std::optional<std::int64_t> granted = std::int64_t{0};
  if (seat.contains("granted")) granted = member(seat, "granted");
  std::int64_t sum = 0;
  // Each step is checked on its own, so an overflow halfway gives nothing even if the last figure
  // would fit.
  if (!start || !credited || !granted || __builtin_sub_overflow(*start, staked, &sum) ||
      __builtin_add_overflow(sum, *credited, &sum) || __builtin_add_overflow(sum, *granted, &sum)) {
    return std::nullopt;
  }
  return sum;
}

// derive compares against this list and underive rebuilds from it, while the row holds only a
// mark. If the list for the same two amounts ever changes, marked rows already stored read back
// with the new one.
Json quickBetsOf(std::int64_t moneyStart, std::int64_t moneyReq) {
  return Json(UserUtils::getListQuickBet(moneyStart, moneyReq));
}

// Deals the deck again from the secret, the player's seed and the round number. Rows with a marked
// deck depend on this giving the same order for the same three inputs for as long as they are
// kept.
Json deckText(const FairShuffle::Secret& secret, const Json& shuffle, std::int64_t round) {
  Json list = Json::array();
  for (const Card& card : FairShuffle::deck(secret, shuffle.value("playerSeed", ""), round)) {
    list.push_back(card.toString());
  }
  return list;
}

// The same as deckText gives, told without making it.
bool isDeckOf(const Json& list, const FairShuffle::Secret& secret, const Json& shuffle, std::int64_t round) {
  if (!list.is_array()) return false;
  const std::vector<Card> cards = FairShuffle::deck(secret, shuffle.value("playerSeed", ""), round);
  // The sizes must agree first, since the loop indexes the stored list by the dealt deck's length.
  if (list.size() != cards.size()) return false;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    if (!list[i].is_string() || list[i].get_ref<const std::string&>() != cards[i].toString()) return false;
  }
  return true;
}

// Gives nothing when the shuffle holds no secret, as in the kObjects shape without one; commitment
// and deck are then stored in full.
std::optional<FairShuffle::Secret> secretOf(const Json& shuffle) {
  const auto secret = shuffle.find("secret");
  if (secret == shuffle.end() || !secret->is_string()) return std::nullopt;
  return FairShuffle::secretFromHex(secret->get_ref<const std::string&>());
}

// What derive took out of an entry to put its marks in, put back once the entry is encoded:
// the entry is marked in place rather than copied whole.
using Taken = std::vector<std::pair<Json*, Json>>;

// Leaves `taken` empty. It must run while the entry still stands where derive marked it, since the
// pointers lead into that object.
void putBack(Taken& taken) {
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) *it->first = std::move(it->second);
  taken.clear();
}

// Marks what the reader can work out exactly: each seat's id, quick bets, stake and closing
// money, the shuffle's commitment and round, and the deck it dealt. True when anything was.
// Only members already there are marked, so the pointers in `taken` stay good.
bool derive(Json& entry, Taken& taken) {
  if (!entry.is_object()) return false;
  const auto mark = [&taken](Json& value) {
    // The real value moves out together with its address, which leaves null behind until the mark
    // is assigned on the next line.
    taken.emplace_back(&value, std::move(value));
    value = derivedMark();
  };
  const std::optional<std::int64_t> moneyReq = member(entry, "moneyReq");
  if (auto seats = entry.find("seats"); seats != entry.end() && seats->is_array() && moneyReq) {
    for (std::size_t id = 0; id < seats->size(); ++id) {
      Json& seat = (*seats)[id];
      if (!seat.is_object()) continue;
      // An absent playerId compares unequal, so the index operator never adds a member here. An
      // insertion could move the seat's other members and spoil the pointers already taken.
      if (member(seat, "playerId") == static_cast<std::int64_t>(id)) mark(seat["playerId"]);
      const std::optional<std::int64_t> start = member(seat, "moneyStart");
      // Marked only when the recomputed list equals the stored one. A seat whose list differs, say
      // because the rule was another when it was written, keeps its own.
      if (start && seat.contains("quickBets") && seat["quickBets"] == quickBetsOf(*start, *moneyReq)) {
        mark(seat["quickBets"]);
      }
      const std::optional<std::int64_t> staked = member(seat, "staked");
      // Without a whole-number stake neither the closing money nor the stake can be checked, so
      // both stay written out.
      if (!staked) continue;
      const std::optional<std::int64_t> end = member(seat, "moneyEnd");
      // Both checks use the stake read above, not the member, so marking one does not disturb the
      // other. The reader restores the stake first and then the closing money.
      if (end && moneyEndOf(seat, *staked) == end) mark(seat["moneyEnd"]);
      if (stakedOf(seat) == staked) mark(seat["staked"]);
    }
  }
  const auto shuffle = entry.find("shuffle");
  // Seats may have been marked even when there is no shuffle, so the answer comes from `taken`
  // rather than being false.
  if (shuffle == entry.end() || !shuffle->is_object()) return !taken.empty();
  const std::optional<FairShuffle::Secret> secret = secretOf(*shuffle);
  const std::optional<std::int64_t> round = member(*shuffle, "round");
  if (!secret || !round) return !taken.empty();
  if (shuffle->contains("commitment") && (*shuffle)["commitment"] == FairShuffle::commitment(*secret)) {
    mark((*shuffle)["commitment"]);
  }
  if (entry.contains("deck") && isDeckOf(entry["deck"], *secret, *shuffle, *round)) mark(entry["deck"]);
  // The round goes last and only when the entry's own round is the same number, since that is
  // where underive copies it from. The deck check above works on the value read earlier.
  if (member(entry, "round") == round) mark((*shuffle)["round"]);
  return !taken.empty();
}

// The marked members worked out again, in the order derive marked them.
void underive(Json& entry) {
  // Only a binary value is a mark; decode makes one from the exact text "@=". Members stored in
  // full are left alone.
  const auto isMark = [](const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_binary();
  };
  if (auto shuffle = entry.find("shuffle"); shuffle != entry.end() && shuffle->is_object()) {
    // Restored before the deck, which needs the shuffle's round as a number to be dealt again.
    if (isMark(*shuffle, "round")) {
      const std::optional<std::int64_t> round = member(entry, "round");
      if (!round) throw Unreadable{};
      (*shuffle)["round"] = *round;
    }
    const std::optional<FairShuffle::Secret> secret = secretOf(*shuffle);
    if (isMark(*shuffle, "commitment")) {
      if (!secret) throw Unreadable{};
      (*shuffle)["commitment"] = FairShuffle::commitment(*secret);
    }
    // Handled inside the shuffle's block because there is nothing to deal from without one. A deck
    // mark in an entry without a shuffle stays, and unmark then refuses the row.
    if (isMark(entry, "deck")) {
      const std::optional<std::int64_t> round = member(*shuffle, "round");
      if (!secret || !round) throw Unreadable{};
      entry["deck"] = deckText(*secret, *shuffle, *round);
    }
  }
  const std::optional<std::int64_t> moneyReq = member(entry, "moneyReq");
  if (auto seats = entry.find("seats"); seats != entry.end() && seats->is_array()) {
    for (std::size_t id = 0; id < seats->size(); ++id) {
      Json& seat = (*seats)[id];
      if (!seat.is_object()) continue;
      // The seat's place in the list is its id: the third seat gets 2.
      if (isMark(seat, "playerId")) seat["playerId"] = id;
      if (isMark(seat, "quickBets")) {
        const std::optional<std::int64_t> start = member(seat, "moneyStart");
        if (!start || !moneyReq) throw Unreadable{};
        seat["quickBets"] = quickBetsOf(*start, *moneyReq);
      }
      // Must come before moneyEnd, which reads the stake back from the seat and would find a mark
      // there instead of a number.
      if (isMark(seat, "staked")) {
        const std::optional<std::int64_t> staked = stakedOf(seat);
        if (!staked) throw Unreadable{};
        seat["staked"] = *staked;
      }
      if (isMark(seat, "moneyEnd")) {
        const std::optional<std::int64_t> staked = member(seat, "staked");
        const std::optional<std::int64_t> end = staked ? moneyEndOf(seat, *staked) : std::nullopt;
        if (!end) throw Unreadable{};
        seat["moneyEnd"] = *end;
      }
    }
  }
}

// Marks left where no writer puts them: an older row's own text "@=" after all.
void unmark(Json& value, bool derived) {
  // Runs over the whole tree after underive, so a binary value met here is one that nothing filled
  // in.
  if (value.is_binary()) {
    // In a row that declares marks, a leftover means a value is lost. Throwing makes expanded
    // return the stored row rather than an entry with a hole in it.
    if (derived) throw Unreadable{};
    value = std::string(kDerived);
  } else if (value.is_structured()) {
    for (Json& item : value) unmark(item, derived);
  }
}

// ---- the events of a round as one string -------------------------------------------------

std::optional<std::string> eventCard(const Json& card) {
  // "-" stands for a card that is null in the event; anything else must have a card code.
  if (card.is_null()) return std::string("-");
  return cardCode(card);
}

// "b3,1500,0 h2,JC s3 d0,500,TH i0,250 r x4C": each event the journal writes, in a few
// letters; nothing for a list holding anything else.
std::optional<std::string> eventsText(const Json& list) {
  // Accepts an event only if its keys, their order and their types are exactly those that events()
  // rebuilds. Anything more or less gives nothing for the whole list, and encodeTo falls back to a
  // table or a plain list, so no member is dropped.
  if (list.empty()) return std::nullopt;
  std::string text(kEvents);
  for (const Json& event : list) {
    // Two members are needed before the iterator may step from the type to the player and be read
    // there.
    if (!event.is_object() || event.size() < 2) return std::nullopt;
    auto field = event.begin();
    if (field.key() != "type" || !field->is_string()) return std::nullopt;
    const std::string& type = field->get_ref<const std::string&>();
    ++field;
    const std::optional<std::int64_t> id = field.key() == "playerId" ? integer(*field) : std::nullopt;
    if (!id || *id < 0 || *id > 5) return std::nullopt;
    ++field;
    // Takes the next member only if it has this key, and steps past it. On a mismatch it stays put
    // and gives null, so members out of order reject the event.
    const auto next = [&](const char* key) -> const Json* {
      if (field == event.end() || field.key() != key) return nullptr;
      return &*field++;
    };
    std::string item;
    const bool dealer = type == "reveal" || type == "dealerDraw";
    // Number 5 belongs to reveal and dealerDraw alone, which is why their short forms leave it out
    // and the reader can supply it.
    if (dealer != (*id == 5)) return std::nullopt;
    const std::string seat = std::to_string(*id);
    if (type == "bet") {
      const Json* amount = next("amount");
      const Json* forced = next("forced");
      if (!amount || !integer(*amount) || !forced || !forced->is_boolean()) return std::nullopt;
      item = "b" + seat + "," + std::to_string(*integer(*amount)) + (forced->get<bool>() ? ",1" : ",0");
    } else if (type == "hit" || type == "dealerDraw") {
      const Json* card = next("card");
      const std::optional<std::string> code = card ? eventCard(*card) : std::nullopt;
      if (!code) return std::nullopt;
      item = type == "hit" ? "h" + seat + "," + *code : "x" + *code;
    } else if (type == "stand") {
      item = "s" + seat;
    } else if (type == "double") {
      const Json* amount = next("amount");
      const Json* card = next("card");
      const std::optional<std::string> code = card ? eventCard(*card) : std::nullopt;
      if (!amount || !integer(*amount) || !code) return std::nullopt;
      item = "d" + seat + "," + std::to_string(*integer(*amount)) + "," + *code;
    } else if (type == "insurance") {
      const Json* amount = next("amount");
      if (!amount || !integer(*amount)) return std::nullopt;
      item = "i" + seat + "," + std::to_string(*integer(*amount));
    } else if (type == "reveal") {
      item = "r";
    } else {
      return std::nullopt;
    }
    // A member left over has no place in the short form, so the list must be stored another way.
    if (field != event.end()) return std::nullopt;
    // The first event follows "@e" directly and later ones get a space: "@eb3,1500,0 h2,JC".
    if (text.size() > kEvents.size()) text += ' ';
    text += item;
  }
  return text;
}

Json cardOfCode(std::string_view code) {
  if (code == "-") return nullptr;
  return cardOf(code).toString();
}

// Reverses eventsText. "h2,JC" splits into "2" and "JC" after its letter and becomes a hit by
// player 2 with the card "JC". Members are built in the order the writer demanded, so the entry
// prints as before.
Json events(std::string_view text) {
  Json list = Json::array();
  for (std::string_view item : split(text, ' ')) {
    // A doubled, leading or trailing space gives an empty item, and item[0] below needs a
    // character.
    if (item.empty()) throw Unreadable{};
    // split returns at least one part, so fields[0] exists even for a lone letter; numberOf then
    // rejects the empty field.
    const std::vector<std::string_view> fields = split(item.substr(1), ',');
    const auto seat = [&]() {
      const std::int64_t id = numberOf(fields[0]);
      if (id < 0 || id > 4) throw Unreadable{};
      return id;
    };
    const auto expect = [&](std::size_t count) {
      if (fields.size() != count) throw Unreadable{};
    };
    Json event = Json::object();
    switch (item[0]) {
      case 'b':
        expect(3);
        // numberOf would also take "2" or "00" here, so the flag is held to the two texts the
        // writer uses.
        if (fields[2] != "0" && fields[2] != "1") throw Unreadable{};
        event =
            Json{{"type", "bet"}, {"playerId", seat()}, {"amount", numberOf(fields[1])}, {"forced", fields[2] == "1"}};
        break;
      case 'h':
        expect(2);
        event = Json{{"type", "hit"}, {"playerId", seat()}, {"card", cardOfCode(fields[1])}};
        break;
      case 's':
        expect(1);
        event = Json{{"type", "stand"}, {"playerId", seat()}};
        break;
      case 'd':
        expect(3);
        event = Json{
            {"type", "double"}, {"playerId", seat()}, {"amount", numberOf(fields[1])}, {"card", cardOfCode(fields[2])}};
        break;
      case 'i':
        expect(2);
        event = Json{{"type", "insurance"}, {"playerId", seat()}, {"amount", numberOf(fields[1])}};
        break;
      case 'r':
        if (item.size() != 1) throw Unreadable{};
        event = Json{{"type", "reveal"}, {"playerId", 5}};
        break;
      // The code follows the letter with no seat or comma: "x4C" gives "4C".
      case 'x': event = Json{{"type", "dealerDraw"}, {"playerId", 5}, {"card", cardOfCode(item.substr(1))}}; break;
      default: throw Unreadable{};
    }
    list.push_back(std::move(event));
  }
  return list;
}

// The encoded entry is written straight into its text, as the JSON writer would print it in
// compact form: building it as JSON first cost more than all the rest of a round's writes.
void encodeTo(std::string& out, const Json& value);

// A text as the JSON writer prints it; most are plain and written as they are.
void textTo(std::string& out, std::string_view text) {
  // Plain means printable ASCII without a quote or backslash, which JSON prints unchanged between
  // quotes. The cast keeps bytes above 0x7F from comparing as negative.
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\';
  });
  if (!plain) {
    // The library does the escaping here. Its replace mode turns invalid UTF-8 into the
    // replacement character, where the default would throw and lose the write.
    out += Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
    return;
  }
  out += '"';
  out += text;
  out += '"';
}

// A text or key that begins with a mark's "@" gets one more.
void escapedTo(std::string& out, const std::string& text) {
  if (!text.empty() && text[0] == '@') {
    textTo(out, "@" + text);
  } else {
    textTo(out, text);
  }
}

// Writes a list of objects as shapes and rows. {"a":1,"b":2} and {"a":1,"b":3} become
// {"@s":[[["a",1],"b"]],"@o":[[0,2],[0,3]]}: "a" is shared and sits with the shape, "b" is listed
// in each row. The caller makes sure that every item is an object; shapes are numbered as they
// first appear and rows keep the list's order.
void tableTo(std::string& out, const Json& list) {
  struct Shape {
    std::vector<std::string> keys;
    std::optional<Json> type;  // the "type" an event's shape is named by
    std::vector<const Json*> rows;
    std::vector<bool> shared;
  };
  std::vector<Shape> shapes;
  std::vector<std::size_t> shapeOf;
  for (const Json& object : list) {
    Shape shape;
    for (const auto& [key, value] : object.items()) shape.keys.push_back(key);
    // A leading type is part of what tells shapes apart, so events with the same keys but
    // different types do not mix and the type can be shared in each shape.
    if (!shape.keys.empty() && shape.keys[0] == "type") shape.type = object.begin().value();
    std::size_t index = 0;
    while (index < shapes.size() && (shapes[index].keys != shape.keys || shapes[index].type != shape.type)) ++index;
    if (index == shapes.size()) shapes.push_back(std::move(shape));
    // Rows are kept as pointers into the list, which must not change until the table is written.
    shapes[index].rows.push_back(&object);
    shapeOf.push_back(index);
  }
  out += "{\"@s\":[";
  for (std::size_t s = 0; s < shapes.size(); ++s) {
    Shape& shape = shapes[s];
    const Json& first = *shape.rows.front();
    for (const std::string& key : shape.keys) {
      // Values of a lone row stay in the row, except its type, which the shape already fixes.
      bool same = shape.rows.size() > 1 || (key == "type" && shape.type);
      for (const Json* row : shape.rows) same = same && (*row)[key] == first[key];
      shape.shared.push_back(same);
    }
    // A known shape by its number, then for each key 0 (each row has its own) or [value].
    std::optional<std::size_t> known;
    for (std::size_t n = 0; n < kShapes.size() && !known; ++n) {
      // Keys must match in order as well as name, since a known shape's values are told apart by
      // position alone.
      if (std::equal(kShapes[n].begin(), kShapes[n].end(), shape.keys.begin(), shape.keys.end())) known = n;
    }
    if (s > 0) out += ',';
    out += '[';
    bool firstItem = true;
    const auto item = [&]() {
      if (!firstItem) out += ',';
      firstItem = false;
    };
    if (known) {
      item();
      out += std::to_string(*known);
    }
    for (std::size_t k = 0; k < shape.keys.size(); ++k) {
      item();
      if (shape.shared[k]) {
        out += '[';
        if (!known) {
          escapedTo(out, shape.keys[k]);
          out += ',';
        }
        encodeTo(out, first[shape.keys[k]]);
        out += ']';
      } else if (known) {
        // Cannot be confused with a shared value, which is always wrapped in brackets, even when
        // the value is itself 0.
        out += '0';
      } else {
        escapedTo(out, shape.keys[k]);
      }
    }
    out += ']';
  }
  out += "],\"@o\":[";
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Shape& shape = shapes[shapeOf[i]];
    if (i > 0) out += ',';
    out += '[';
    out += std::to_string(shapeOf[i]);
    for (std::size_t k = 0; k < shape.keys.size(); ++k) {
      // Shared values stand in the shape, so a row holds just its shape number and the rest in key
      // order. rowsOf counts on the same order.
      if (shape.shared[k]) continue;
      out += ',';
      encodeTo(out, list[i][shape.keys[k]]);
    }
    out += ']';
  }
  out += "]}";
}

void encodeTo(std::string& out, const Json& value) {
  switch (value.type()) {
    // Written through textTo, not escapedTo, because a second "@" would make the reader take the
    // mark for ordinary text.
    case Json::value_t::binary: textTo(out, kDerived); return;
    case Json::value_t::string: escapedTo(out, value.get_ref<const std::string&>()); return;
    case Json::value_t::null: out += "null"; return;
    case Json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; return;
    case Json::value_t::number_integer: out += std::to_string(value.get<std::int64_t>()); return;
    case Json::value_t::number_unsigned: out += std::to_string(value.get<std::uint64_t>()); return;
    case Json::value_t::object: {
      for (std::size_t n = 0; n < kObjects.size(); ++n) {
        const auto& keys = kObjects[n];
        // Equal sizes make the walk below enough: if every key matched in order, the objects have
        // the same members. A member more or less falls through to the ordinary form with keys.
        if (keys.size() != value.size()) continue;
        std::size_t k = 0;
        for (auto member = value.begin(); member != value.end() && member.key() == keys[k]; ++member) ++k;
        if (k != keys.size()) continue;
        out += "{\"@k\":[";
        out += std::to_string(n);
        for (const auto& member : value) {
          out += ',';
          encodeTo(out, member);
        }
        out += "]}";
        return;
      }
      out += '{';
      bool first = true;
      for (const auto& [key, member] : value.items()) {
        if (!first) out += ',';
        first = false;
        escapedTo(out, key);
        out += ':';
        encodeTo(out, member);
      }
      out += '}';
      return;
    }
    case Json::value_t::array: break;
    default:  // a fraction, or anything else the writer prints as it is
      out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
      return;
  }
  // The shortest forms are tried first: cards, then events, then a table. An empty list skips them
  // and is written as [].
  if (!value.empty()) {
    std::string codes(kCards);
    for (const Json& item : value) {
      const std::optional<std::string> code = cardCode(item);
      if (!code) {
        // One item that is not a card spoils the string; clearing it lets the list try the other
        // forms.
        codes.clear();
        break;
      }
      codes += *code;
    }
    if (!codes.empty()) {
      textTo(out, codes);
      return;
    }
    // Must come before the table, which would accept the same list of objects and write it longer.
    if (std::optional<std::string> text = eventsText(value)) {
      textTo(out, *text);
      return;
    }
  }
  // A single object gains nothing from a table, so it stays in a plain list, where encodeTo can
  // still shorten the object itself.
  bool objects = value.size() >= 2;
  for (const Json& item : value) objects = objects && item.is_object();
  if (objects) {
    tableTo(out, value);
    return;
  }
  out += '[';
  bool first = true;
  for (const Json& item : value) {
    if (!first) out += ',';
    first = false;
    encodeTo(out, item);
  }
  out += ']';
}

// Entries the game writes nest a few levels deep; a text edited into thousands would take the
// stack with it.
constexpr int kDeepest = 64;

Json decode(const Json& value, int depth);

// Takes the codes without their "@c". "ASTH" is read two letters at a time and gives "AS" and
// "10H".
Json cards(const std::string& codes) {
  Json list = Json::array();
  // Checked up front because the loop reads codes[i + 1].
  if (codes.size() % 2 != 0) throw Unreadable{};
  for (std::size_t i = 0; i < codes.size(); i += 2) {
    const std::string text = (codes[i] == 'T' ? std::string("10") : std::string(1, codes[i])) + codes[i + 1];
    if (!Card::fromString(text)) throw Unreadable{};
    list.push_back(text);
  }
  return list;
}

// Rebuilds the objects tableTo split up. Shapes come first, with shared values decoded once and
// copied into each row; then each row picks its shape by number and supplies the remaining values
// in key order.
Json rowsOf(const Json& described, const Json& rows, int depth) {
  // Each shape as its keys, and the value a key shares across rows (nothing: each its own).
  std::vector<std::vector<std::pair<std::string, std::optional<Json>>>> shapes;
  for (const Json& entry : described) {
    if (!entry.is_array()) throw Unreadable{};
    std::vector<std::pair<std::string, std::optional<Json>>> shape;
    std::size_t start = 0;
    const std::vector<std::string_view>* known = nullptr;
    // A leading number means a shape from kShapes. Shapes spelled out start with a key or a [key,
    // value] pair, so the two cannot be mixed up.
    if (!entry.empty() && entry[0].is_number_unsigned()) {
      const std::size_t n = entry[0].get<std::size_t>();
      // One item per key after the number. Checking it here keeps known->at(k - 1) within the
      // shape.
      if (n >= kShapes.size() || entry.size() != kShapes[n].size() + 1) throw Unreadable{};
      known = &kShapes[n];
      start = 1;
    }
    for (std::size_t k = start; k < entry.size(); ++k) {
      const Json& item = entry[k];
      if (known) {
        const std::string key(known->at(k - 1));
        if (item.is_array() && item.size() == 1) {
          shape.emplace_back(key, decode(item[0], depth));
        } else {
          shape.emplace_back(key, std::nullopt);
        }
      } else if (item.is_string()) {
        shape.emplace_back(unescaped(item.get<std::string>()), std::nullopt);
      } else if (item.is_array() && item.size() == 2 && item[0].is_string()) {
        shape.emplace_back(unescaped(item[0].get<std::string>()), decode(item[1], depth));
      } else {
        throw Unreadable{};
      }
    }
    shapes.push_back(std::move(shape));
  }
  Json list = Json::array();
  for (const Json& row : rows) {
    // The shape number comes from the stored text, so it is checked against the table before it is
    // used as an index.
    if (!row.is_array() || row.empty() || !row[0].is_number_unsigned() || row[0].get<std::size_t>() >= shapes.size()) {
      throw Unreadable{};
    }
    const auto& shape = shapes[row[0].get<std::size_t>()];
    Json object = Json::object();
    std::size_t next = 1;
    for (const auto& [key, shared] : shape) {
      if (shared) {
        object[key] = *shared;
      } else {
        if (next >= row.size()) throw Unreadable{};
        object[key] = decode(row[next++], depth);
      }
    }
    // Values left over mean that the row does not fit its shape, so the whole row is refused.
    if (next != row.size()) throw Unreadable{};
    list.push_back(std::move(object));
  }
  return list;
}

// Undoes encodeTo's short forms. Marks come back as binary values, to be filled in by underive or
// turned back to text by unmark.
Json decode(const Json& value, int depth) {
  // The entry itself is depth 1, so level 65 throws. The depth is passed by value, so neighbours
  // do not add up.
  if (++depth > kDeepest) throw Unreadable{};
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    if (text.starts_with("@@")) return text.substr(1);
    if (text.starts_with(kCards)) return cards(text.substr(kCards.size()));
    if (text == kDerived) return derivedMark();
    if (text.starts_with(kEvents)) return events(std::string_view(text).substr(kEvents.size()));
    return text;
  }
  if (value.is_array()) {
    Json list = Json::array();
    for (const Json& item : value) list.push_back(decode(item, depth));
    return list;
  }
  if (!value.is_object()) return value;
  // Both keys, and nothing else, make a table. An object that holds one of them among other
  // members is read as an ordinary object.
  if (value.size() == 2 && value.contains("@s") && value.contains("@o") && value["@s"].is_array() &&
      value["@o"].is_array()) {
    return rowsOf(value["@s"], value["@o"], depth);
  }
  Json object = Json::object();
  if (const auto known = value.find(kObjectKey); known != value.end()) {
    if (!known->is_array() || known->empty() || !(*known)[0].is_number_unsigned()) throw Unreadable{};
    const std::size_t n = (*known)[0].get<std::size_t>();
    // The number picks the key list and one value must follow for each key; otherwise values would
    // land under the wrong names.
    if (n >= kObjects.size() || known->size() != kObjects[n].size() + 1) throw Unreadable{};
    for (std::size_t k = 0; k < kObjects[n].size(); ++k)
      object[std::string(kObjects[n][k])] = decode((*known)[k + 1], depth);
  }
  for (const auto& [key, member] : value.items()) {
    // The entry's own mark, read by expanded.
    if (key == kObjectKey || (depth == 1 && key == kDerivedKey)) continue;
    object[unescaped(key)] = decode(member, depth);
  }
  return object;
}

}  // namespace

// Gives the number a table may write in place of its keys. The keys must be in the same order as
// in kShapes.
std::optional<std::size_t> knownShape(const std::vector<std::string_view>& keys) {
  for (std::size_t n = 0; n < kShapes.size(); ++n) {
    if (kShapes[n] == keys) return n;
  }
  return std::nullopt;
}

// The same for the number that follows "@k" in kObjects; a match again needs every key in order.
std::optional<std::size_t> knownObject(const std::vector<std::string_view>& keys) {
  for (std::size_t n = 0; n < kObjects.size(); ++n) {
    if (kObjects[n] == keys) return n;
  }
  return std::nullopt;
}

void jsonTextTo(std::string& out, std::string_view text) { textTo(out, text); }

// Follows the same rule as escapedTo, for a writer holding a view: "@c" goes out as "@@c", so
// decode does not take it for cards.
void storedTextTo(std::string& out, std::string_view text) {
  if (!text.empty() && text[0] == '@') {
    textTo(out, "@" + std::string(text));
  } else {
    textTo(out, text);
  }
}

// Shortens a printed ten to "T" and its suit; other cards already print in two characters.
std::string cardCode(const Card& card) {
  std::string text = card.toString();
  return text.size() == 3 ? "T" + text.substr(2) : text;
}

void cardCodeTo(std::string& out, const Card& card) {
  const int value = card.getValue();
  const int suit = static_cast<int>(card.getSuit());
  // The limits are the last places in the two strings below. Other numbers take the slower way
  // through the card's own text rather than reading past the end.
  if (value < 0 || value > 14 || suit < 0 || suit > 4) {
    out += cardCode(card);
    return;
  }
  // The value is the index: 10 with suit 2 gives "TH". Both 1 and 14 give "A".
  out += "0A23456789TJQKA"[value];
  out += "?SHDC"[suit];
}

// Spells "T" out as "10" before asking Card, so "TH" is looked up as "10H". Any length but two
// gives nothing.
std::optional<Card> cardFromCode(std::string_view code) {
  if (code.size() != 2) return std::nullopt;
  const std::string text = (code[0] == 'T' ? std::string("10") : std::string(1, code[0])) + code[1];
  return Card::fromString(text);
}

Card cardOf(std::string_view code) {
  const std::optional<Card> card = cardFromCode(code);
  // Encoding the card again must give the same code, which rejects a spelling that Card accepts
  // but cardCode would not write.
  if (!card || cardCode(*card) != code) throw Unreadable{};
  return *card;
}

// Empty parts are kept: "a,,b" gives three and an empty text gives one, so the result is never
// empty. The parts are views into the text and last only as long as it does.
std::vector<std::string_view> split(std::string_view text, char by) {
  std::vector<std::string_view> parts;
  while (true) {
    const std::size_t at = text.find(by);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

std::int64_t numberOf(std::string_view field) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  // Refuses an empty field, a number too large for 64 bits and trailing characters such as in
  // "12a". A leading minus is read, so callers check the range where it matters.
  if (field.empty() || error != std::errc() || end != field.data() + field.size()) throw Unreadable{};
  return value;
}

// The last entry made short, and its text: the hand history reads back each row the moment
// it is written, and the row's own entry is what reading it gives.
using LastCompacted = LastWritten<Json>;

// Takes the entry by value because derive changes it in place and the restored entry is then kept
// for recentOrExpanded.
std::string compact(Json entry) {
  Taken taken;
  const bool derived = derive(entry, taken);
  std::string text;
  text.reserve(1024);
  encodeTo(text, entry);
  // Must follow encodeTo, which needs the marks, and come before the entry is moved below, so that
  // the one kept holds real values.
  putBack(taken);
  // The writer's mark closes the entry's object (derive marks only in an object).
  if (derived) text.insert(text.size() - 1, std::string(text.size() > 2 ? "," : "") + "\"" + kDerivedKey + "\":1");
  if (entry.is_object()) LastCompacted::ofThisThread() = {text, std::move(entry)};
  return text;
}

const Json& recentOrExpanded(const std::string& text, Json& expandedHere) {
  const LastCompacted& last = LastCompacted::ofThisThread();
  // The text must match in full. The check for an empty text keeps a thread that has written
  // nothing yet from matching an empty row with its blank entry.
  if (!last.text.empty() && text == last.text) return last.entry;
  expandedHere = expanded(text);
  return expandedHere;
}

Json recentOrExpanded(const std::string& text) {
  Json here;
  return recentOrExpanded(text, here);
}

// Parsing without exceptions gives a discarded value for broken text, which is no object and so
// ends as an empty one.
Json expanded(const std::string& text) {
  const Json stored = Json::parse(text, nullptr, false);
  if (!stored.is_object()) return Json::object();
  try {
    // The writer's mark as stored: an entry's own key of that name is stored escaped.
    const bool derived = stored.contains(kDerivedKey);
    Json entry = decode(stored, 0);
    if (!entry.is_object()) return Json::object();
    if (derived) underive(entry);
    // Follows underive so that just the marks it could not fill in remain. Without the writer's
    // mark, "@=" was ordinary text and is given back as such.
    unmark(entry, derived);
    return entry;
  } catch (const Unreadable&) {
    // A row edited by hand into something no writer makes: as it stands.
    return stored;
  }
}

}  // namespace razuzo::ledger_text
