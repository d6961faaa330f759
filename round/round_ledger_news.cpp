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

// A hand's slots up to its last card, "--" for an empty one.
void handCodesTo(std::string& out, const Hand& hand) {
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

template <class Map, class Text>
void mapNews(std::string& out, char letter, const Map& before, const Map& now, Text textTo) {
  for (const auto& [id, value] : now) {
    const auto old = before.find(id);
    if (old == before.end() || !(old->second == value)) {
      out += letter;
      numberTo(out, id);
      out += ',';
      textTo(out, value);
      out += ' ';
    }
  }
  for (const auto& [id, value] : before) {
    if (now.contains(id)) continue;
    out += letter;
    numberTo(out, id);
    out += ' ';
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
      for (std::size_t at = 0; at < codes.size(); at += 2) {
        const std::string_view code = codes.substr(at, 2);
        if (code != "--") hand[at / 2] = cardOf(code);
      }
      round.hands[static_cast<int>(id)] = hand;
      return true;
    }
    case 'D': {
      if (body.size() % 2 != 0 || body.size() > 104) throw Unreadable{};
      round.deck.clear();
      for (std::size_t at = 0; at < body.size(); at += 2) round.deck.push_back(cardOf(body.substr(at, 2)));
      return true;
    }
    case 'T': {
      const std::int64_t taken = numberOf(body);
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
    default: return false;
  }
}

Json readNews(std::string_view text) {
  // Every line whole: the head, then each write's news.
  if (text.empty() || text.back() != '\n') return nullptr;
  text.remove_suffix(1);
  std::vector<std::string_view> lines = split(text, '\n');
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
  const std::optional<Json> entry = RoundJournal::replay(head, journal, round);
  if (!entry) return nullptr;
  return Json{{"round", round.toJson()}, {"entry", *entry}};
}

}  // namespace

std::string headLine(const Json& head) {
  return std::string(BEGINS) + head.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string recordNews(const RoundRecord& before, const RoundRecord& now) {
  std::string out;
  const auto number = [](std::string& to, std::int64_t amount) { numberTo(to, amount); };
  mapNews(out, 'B', before.bets, now.bets, number);
  mapNews(out, 'N', before.insurances, now.insurances, number);
  if (before.insured != now.insured) seatListTo(out, 'I', now.insured);
  mapNews(out, 'H', before.hands, now.hands, handCodesTo);
  // The deck only loses cards from its front once it is dealt from.
  const std::size_t taken = before.deck.size() - std::min(before.deck.size(), now.deck.size());
  if (now.deck.size() <= before.deck.size() &&
      std::equal(now.deck.begin(), now.deck.end(), before.deck.begin() + taken)) {
    if (taken > 0) {
      out += 'T';
      numberTo(out, static_cast<std::int64_t>(taken));
      out += ' ';
    }
  } else {
    out += 'D';
    for (const Card& card : now.deck) ledger_text::cardCodeTo(out, card);
    out += ' ';
  }
  if (before.dealerDone != now.dealerDone) out += now.dealerDone ? "E1 " : "E0 ";
  if (before.paidBets != now.paidBets) seatListTo(out, 'P', now.paidBets);
  if (before.paidInsurances != now.paidInsurances) seatListTo(out, 'Q', now.paidInsurances);
  return out;
}

Json read(const std::string& text) {
  if (text.starts_with(BEGINS)) return readNews(text);
  // The whole round as one object, as earlier versions kept it.
  const Json kept = ledger_text::expanded(text);
  return kept.is_object() && !kept.empty() ? kept : Json(nullptr);
}

}  // namespace razuzo::kept_round
