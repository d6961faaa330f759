/*
 * Turns ledger entries into CSV text and writes that text to a file. Each entry gives one row with
 * its gold before and after; stake, cards and result are filled in for rounds and left empty for
 * other kinds. The whole text is built before the file is opened, so the writing step deals with
 * file errors alone.
 */
#include "round/ledger_csv.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace razuzo {

namespace {

using Json = nlohmann::ordered_json;

// Cards are parted by spaces, not commas, so a hand stays in one column; items that are not text
// are passed over.
std::string cardsText(const Json& list) {
  std::string text;
  if (!list.is_array()) return text;
  for (const Json& card : list) {
    if (!card.is_string()) continue;
    if (!text.empty()) text += ' ';
    text += card.get<std::string>();
  }
  return text;
}

// The sign alone decides: 2 is a win, -1 a loss, 0 a draw. A round without a recorded result
// leaves the field empty.
std::string resultText(const Json& seat) {
  const auto result = seat.find("result");
  if (result == seat.end() || !result->is_number_integer()) return "";
  const int value = result->get<int>();
  return value > 0 ? "win" : value < 0 ? "lose" : "draw";
}

}  // namespace

std::string csvField(const std::string& text) {
  const bool quote = text.find_first_of(",\"\r\n") != std::string::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) return text;
  std::string out = "\"";
  for (char c : text) {
    // A quote inside the field is written twice, so 5"6 becomes "5""6".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string ledgerCsv(const std::vector<LedgerEntry>& entries) {
  // The order of these names must match the order in which the rows are put together below.
  std::string out = "entry,kind,time,gold_before,gold_after,stake,cards,dealer_cards,result\r\n";
  for (const LedgerEntry& entry : entries) {
    const Json& record = entry.record;
    std::string stake, cards, dealer, result;
    if (entry.isRound()) {
      if (const auto seats = record.find("seats"); seats != record.end() && seats->is_array() && !seats->empty()) {
        const Json& user = (*seats)[0];
        stake = std::to_string(user.value("staked", std::int64_t{0}));
        cards = cardsText(user.value("cards", Json::array()));
        result = resultText(user);
      }
      // The dealer's cards may stand in the record itself or under the dealer; the record's own
      // list comes first, and without either the field is empty.
      const Json dealerCards = record.contains("dealerCards") ? record["dealerCards"]
                               : record.contains("dealer")    ? record["dealer"].value("cards", Json::array())
                                                              : Json::array();
      dealer = cardsText(dealerCards);
    }
    const std::string time =
        record.contains("time") && record["time"].is_string() ? record["time"].get<std::string>() : "";
    // Numbers hold no character that needs quoting, so they go in as they are; text fields go
    // through the quoting.
    out += std::to_string(entry.id) + ',' + csvField(entry.kind()) + ',' + csvField(time) + ',' +
           std::to_string(entry.goldBefore) + ',' + std::to_string(entry.goldAfter) + ',' + stake + ',' +
           csvField(cards) + ',' + csvField(dealer) + ',' + csvField(result) + "\r\n";
  }
  return out;
}

std::string writeLedgerCsv(const std::string& path, const std::vector<LedgerEntry>& entries) {
  const std::string text = ledgerCsv(entries);
  // Binary mode keeps the line ends as written; text mode on Windows would add a second carriage
  // return.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return "cannot write " + path + ": " + std::strerror(errno);
  file << text;
  // Closing flushes what is still buffered, so a full disk may show only here; the check must come
  // after it.
  file.close();
  if (!file) return "cannot write " + path + ": " + std::strerror(errno);
  return "";
}

}  // namespace razuzo
