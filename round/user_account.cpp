#include "round/user_account.h"

#include <limits>

#include "platform/log.h"
#include "platform/settings_store.h"
#include "round/round_settlement.h"
#include "rules/const.h"
#include "rules/money_text.h"
#include "rules/player_ids.h"

namespace razuzo {

namespace {

using Json = nlohmann::ordered_json;
using platform::LedgerRow;
using platform::StoreChange;
using platform::StoredText;

std::int64_t addSaturating(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

std::string dumped(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

User defaultUser() { return User::fromStoredText(Const::USER_DUMMY).value_or(User()); }

std::string signedGold(std::int64_t change) {
  if (change < 0) return "-" + MoneyText::full(change == std::numeric_limits<std::int64_t>::min() ? change : -change);
  return "+" + MoneyText::full(change);
}

}  // namespace

std::int64_t UserAccount::chainEnd(std::int64_t fallback) {
  const std::optional<LedgerRow> last = store_.lastLedgerRow();
  return last ? last->moneyEnd : fallback;
}

void UserAccount::record(platform::StoreChange change) {
  store_.commit(change);
  ++store_.ledgerCommits;
}

void UserAccount::keepAside(const std::string& key, const std::string& text, const std::string& what,
                            const std::string& then) {
  // Each unreadable value gets a key of its own: a later one never covers an earlier one.
  std::string aside = key + ".unreadable";
  for (int n = 2; store_.hasKey(aside); ++n) aside = key + ".unreadable." + std::to_string(n);
  store_.commit(StoreChange{{{aside, text}}, std::nullopt});
  log_.write(key + ": stored " + what + " unreadable, kept as \"" + aside + "\"" + then);
}

User UserAccount::load() {
  const std::string key = Const::keyPlayer(0);
  const StoredText stored = store_.readText(key);
  if (stored.state == StoredText::State::Text) {
    bool nameCut = false;
    if (std::optional<User> user = User::fromStoredText(stored.text, &nameCut)) {
      if (nameCut) {
        log_.write(key + ": stored name longer than " + std::to_string(User::MAX_NAME_LENGTH) + " characters, cut");
        // Kept cut, so that it is said once and no later read copies the long one again.
        store_.commit(StoreChange{{{key, user->toJson()}}, std::nullopt});
      }
      if (!store_.hasKey(KEY_ROUND_IN_PLAY)) {
        const std::optional<LedgerRow> last = store_.lastLedgerRow();
        if (!last) {
          // A ledger begins where the stored gold stands the first time it is kept.
          const Json entry{{"kind", "opening"}, {"money", user->money}};
          record(StoreChange{{}, LedgerRow{0, user->money, user->money, dumped(entry)}});
        } else if (last->moneyEnd != user->money) {
          // The record was changed behind the ledger's back (edited by hand, or restored from
          // a copy): the gold stays as stored, and the ledger says where it came from.
          log_.write(key + ": stored gold " + MoneyText::full(user->money) + " differs from the ledger's " +
                     MoneyText::full(last->moneyEnd) + "; recorded as a change made outside the game");
          const Json entry{{"kind", "outside_change"}, {"money", user->money}};
          record(StoreChange{{}, LedgerRow{0, last->moneyEnd, user->money, dumped(entry)}});
        }
      }
      return *user;
    }
  }
  if (stored.state != StoredText::State::Absent) keepAside(key, stored.text, "record", "; using the default record");
  // A new player (or one whose record could not be read) starts with the default gold.
  User user = defaultUser();
  const std::int64_t before = chainEnd(0);
  const Json entry{{"kind", stored.state == StoredText::State::Absent ? "new_player" : "record_reset"},
                   {"money", user.money}};
  // The chain goes on from where it was; the record's own gold starts afresh.
  record(StoreChange{{{key, user.toJson()}}, LedgerRow{0, before, user.money, dumped(entry)}});
  return user;
}

void UserAccount::keepRound(const User& user, const Json& roundInPlay) {
  store_.commit(StoreChange{{{Const::keyPlayer(0), user.toJson()}, {KEY_ROUND_IN_PLAY, dumped(roundInPlay)}},
                            std::nullopt});
}

void UserAccount::settleRound(const User& user, const Json& entry) {
  const std::int64_t start = chainEnd(user.money);
  record(StoreChange{{{Const::keyPlayer(0), user.toJson()}, {KEY_ROUND_IN_PLAY, std::nullopt}},
                     LedgerRow{0, start, user.money, dumped(entry)}});
}

void UserAccount::grant(const User& user, std::int64_t amount, const std::string& kind) {
  // While a round is in play the chain ends where the round began, and the grant goes on
  // from there; otherwise the chain ends on the gold before the grant.
  const std::int64_t start = chainEnd(addSaturating(user.money, -amount));
  const Json entry{{"kind", kind}, {"amount", amount}};
  record(StoreChange{{{Const::keyPlayer(0), user.toJson()}},
                     LedgerRow{0, start, addSaturating(start, amount), dumped(entry)}});
}

std::optional<std::int64_t> UserAccount::settleInterruptedRound() {
  const StoredText stored = store_.readText(KEY_ROUND_IN_PLAY);
  if (stored.state == StoredText::State::Absent) return std::nullopt;
  const Json kept = Json::parse(stored.text, nullptr, false);
  std::optional<RoundRecord> round;
  if (stored.state == StoredText::State::Text && kept.is_object() && kept.contains("round")) {
    round = RoundRecord::fromJson(kept["round"]);
  }
  if (!round) {
    // Nothing can be settled from it; it is kept for whoever wants to look, and the round
    // in play is closed so that the game goes on.
    keepAside(KEY_ROUND_IN_PLAY, stored.text, "round", "; it cannot be settled");
    store_.commit(StoreChange{{{KEY_ROUND_IN_PLAY, std::nullopt}}, std::nullopt});
    return std::nullopt;
  }

  User user = load();
  const std::map<int, std::int64_t> owed = RoundSettlement::owed(*round);
  const auto toUser = owed.find(0);
  const std::int64_t credit = toUser == owed.end() ? 0 : toUser->second;
  user.money = addSaturating(user.money, credit);
  const std::int64_t start = chainEnd(user.money);

  Json entry = kept.value("entry", Json::object());
  if (!entry.is_object()) entry = Json::object();
  entry["kind"] = "recovered";
  entry["dealt"] = RoundSettlement::isDealt(*round);
  entry["credited"] = credit;
  Json dealer = Json::array();
  const CardMap hands = RoundSettlement::finalHands(*round);
  if (auto found = hands.find(kDealerId); found != hands.end()) {
    for (const auto& card : found->second) {
      if (card) dealer.push_back(card->toString());
    }
  }
  entry["dealerCards"] = std::move(dealer);
  entry["moneyEnd"] = user.money;

  const std::string notice = "Your last round was settled: " + signedGold(credit);
  record(StoreChange{{{Const::keyPlayer(0), user.toJson()}, {KEY_ROUND_IN_PLAY, std::nullopt},
                      {KEY_LOBBY_NOTICE, notice}},
                     LedgerRow{0, start, user.money, dumped(entry)}});
  log_.write(notice);
  return credit;
}

}  // namespace razuzo
