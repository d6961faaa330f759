#include "round/user_account.h"

#include <limits>

#include "platform/log.h"
#include "platform/settings_store.h"
#include "round/ledger_text.h"
#include "round/round_entry.h"
#include "round/round_ledger_news.h"
#include "round/round_settlement.h"
#include "round/round_story.h"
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

// Ledger rows are kept in their short form: they stay for good, and are written once.
std::string dumped(Json value) { return ledger_text::compact(std::move(value)); }
// The round in play is written at every news of it and read once at most: plain is quicker.
std::string plain(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

User defaultUser() { return User::fromStoredText(Const::USER_DUMMY).value_or(User()); }

}  // namespace

std::int64_t UserAccount::chainEnd(std::int64_t fallback) {
  const std::optional<LedgerRow> last = store_.lastLedgerRow();
  return last ? last->moneyEnd : fallback;
}

void UserAccount::record(platform::StoreChange change) {
  store_.commit(change);
  ++store_.ledgerCommits;
}

std::string UserAccount::asideKey(const std::string& key) {
  std::string aside = key + ".unreadable";
  for (int n = 2; store_.hasKey(aside); ++n) aside = key + ".unreadable." + std::to_string(n);
  return aside;
}

std::string UserAccount::withNotice(const std::string& text) {
  const StoredText shown = store_.readText(KEY_LOBBY_NOTICE);
  return shown.state == StoredText::State::Text && !shown.text.empty() ? shown.text + " " + text : text;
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
  User user = defaultUser();
  if (stored.state == StoredText::State::Absent) {
    // A new player starts with the default gold; the chain goes on from where it was.
    const std::int64_t before = chainEnd(0);
    const Json entry{{"kind", "new_player"}, {"money", user.money}};
    record(StoreChange{{{key, user.toJson()}}, LedgerRow{0, before, user.money, dumped(entry)}});
    return user;
  }
  // The ledger's last entry ends on the gold the record held (or, in a round, the gold the
  // round began from): the record is rebuilt on it, and the damaged one kept to look at.
  const std::string aside = asideKey(key);
  const std::optional<LedgerRow> last = store_.lastLedgerRow();
  std::string notice;
  std::optional<LedgerRow> row;
  if (last) {
    user.money = last->moneyEnd;
    notice =
        "Your saved gold could not be read; it was rebuilt from the ledger: " + MoneyText::full(user.money) + " gold.";
    row = LedgerRow{0, last->moneyEnd, last->moneyEnd, dumped(Json{{"kind", "record_rebuilt"}, {"money", user.money}})};
  } else {
    notice = "Your saved gold could not be read and no ledger holds it; you start again with " +
             MoneyText::full(user.money) + " gold.";
    row = LedgerRow{0, 0, user.money, dumped(Json{{"kind", "record_reset"}, {"money", user.money}})};
  }
  log_.write(
      key + ": stored record unreadable, kept as \"" + aside + "\"; " +
      (last ? "rebuilt with the ledger's " + MoneyText::full(user.money) + " gold" : "using the default record"));
  record(StoreChange{{{aside, stored.text}, {key, user.toJson()}, {KEY_LOBBY_NOTICE, withNotice(notice)}}, row});
  return user;
}

void UserAccount::keepRound(const User& user, const Json& roundInPlay) {
  store_.commit(
      StoreChange{{{Const::keyPlayer(0), user.toJson()}, {KEY_ROUND_IN_PLAY, plain(roundInPlay)}}, std::nullopt});
}

void UserAccount::keepRoundNews(const std::optional<std::string>& record, const std::string& news, bool begins) {
  // Made at every news of the round: the change keeps its room from one write to the next,
  // and is never destroyed, so that a round kept at exit still writes through here.
  thread_local StoreChange* const kept = new StoreChange;
  StoreChange& change = *kept;
  static const std::string* const userKey = new std::string(Const::keyPlayer(0));
  std::size_t texts = 0;
  const auto text = [&](const std::string& key, const std::string& value) {
    if (change.texts.size() == texts) change.texts.emplace_back();
    auto& [name, slot] = change.texts[texts++];
    name = key;
    if (slot) {
      slot->assign(value);
    } else {
      slot = value;
    }
  };
  if (record) text(*userKey, *record);
  if (begins) text(KEY_ROUND_IN_PLAY, news);
  change.texts.resize(texts);
  change.ledger.reset();
  if (begins) {
    change.appends.clear();
  } else {
    change.appends.resize(1);
    change.appends[0].first = KEY_ROUND_IN_PLAY;
    change.appends[0].second.assign(news);
  }
  store_.commit(change);
}

void UserAccount::settleRound(const User& user, const Json& entry) {
  const std::int64_t start = chainEnd(user.money);
  record(StoreChange{{{Const::keyPlayer(0), user.toJson()}, {KEY_ROUND_IN_PLAY, std::nullopt}},
                     LedgerRow{0, start, user.money, dumped(entry)}});
}

void UserAccount::settleRound(const User& user, const RoundEntry& entry) {
  const std::int64_t start = chainEnd(user.money);
  record(StoreChange{{{Const::keyPlayer(0), user.toJson()}, {KEY_ROUND_IN_PLAY, std::nullopt}},
                     LedgerRow{0, start, user.money, entry.ledgerRow()}});
}

User UserAccount::choosePortrait(int avatar) {
  User user = load();
  user.avatar = avatar;
  store_.commit(StoreChange{{{Const::keyPlayer(0), user.toJson()}}, std::nullopt});
  return user;
}

void UserAccount::grant(const User& user, std::int64_t amount, const std::string& kind) {
  // While a round is in play the chain ends where the round began, and the grant goes on
  // from there; otherwise the chain ends on the gold before the grant.
  const std::int64_t start = chainEnd(addSaturating(user.money, -amount));
  const Json entry{{"kind", kind}, {"amount", amount}};
  record(StoreChange{{{Const::keyPlayer(0), user.toJson()}},
                     LedgerRow{0, start, addSaturating(start, amount), dumped(entry)}});
}

namespace {

// The journal kept with the round, when it has the shape the game writes: an object whose
// seats are a list of objects, the user's first, with the user's stakes and credits so far.
std::optional<Json> keptJournal(const Json& kept) {
  const auto entry = kept.find("entry");
  if (entry == kept.end() || !entry->is_object()) return std::nullopt;
  const auto seats = entry->find("seats");
  if (seats == entry->end() || !seats->is_array() || seats->empty() || seats->size() > 5) return std::nullopt;
  for (const Json& seat : *seats) {
    if (!seat.is_object()) return std::nullopt;
  }
  const Json& user = (*seats)[0];
  for (const char* key : {"staked", "credited"}) {
    const auto amount = user.find(key);
    if (amount == user.end() || !amount->is_number_integer()) return std::nullopt;
    if (amount->is_number_unsigned()
            ? amount->get<std::uint64_t>() > 4 * static_cast<std::uint64_t>(RoundRecord::MAX_STAKE)
            : amount->get<std::int64_t>() < 0) {
      return std::nullopt;
    }
  }
  return *entry;
}

std::int64_t stakeOf(const std::map<int, std::int64_t>& stakes, int id) {
  const auto found = stakes.find(id);
  return found == stakes.end() ? 0 : found->second;
}

// The user's gold moved as the round says: the stakes it holds, less what was credited so
// far, are what the ledger's chain end and the stored gold show was taken.
bool agreesWithLedger(const RoundRecord& round, const Json& journal, std::int64_t chainEnd, std::int64_t gold) {
  const Json& user = journal["seats"][0];
  const std::int64_t staked = user["staked"].get<std::int64_t>();
  const std::int64_t credited = user["credited"].get<std::int64_t>();
  // Each stake is at most MAX_STAKE, so neither sum below can overflow.
  const std::int64_t stake = stakeOf(round.bets, 0) + stakeOf(round.insurances, 0);
  std::int64_t taken = 0;
  if (gold < 0 || __builtin_sub_overflow(chainEnd, gold, &taken)) return false;
  return staked == stake && credited <= 3 * stake && taken == stake - credited;
}

}  // namespace

UserAccount::Interrupted UserAccount::setAside(const std::string& text, User user, const std::string& why) {
  const std::string aside = asideKey(KEY_ROUND_IN_PLAY);
  StoreChange change{
      {{aside, text}, {KEY_ROUND_IN_PLAY, std::nullopt}, {KEY_LOBBY_NOTICE, withNotice(SET_ASIDE_NOTICE)}},
      std::nullopt};
  Interrupted result{0, true};
  if (const std::optional<LedgerRow> last = store_.lastLedgerRow()) {
    // The round is undone: what it took comes back, what it paid goes, as the ledger has it.
    if (__builtin_sub_overflow(last->moneyEnd, user.money, &result.credit)) {
      result.credit =
          user.money < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    user.money = last->moneyEnd;
    change.texts.emplace_back(Const::keyPlayer(0), user.toJson());
    change.ledger = LedgerRow{0, last->moneyEnd, last->moneyEnd,
                              dumped(Json{{"kind", "set_aside"}, {"keptAs", aside}, {"money", user.money}})};
  }
  log_.write(std::string(KEY_ROUND_IN_PLAY) + ": stored round unreadable (" + why + "), kept as \"" + aside +
             "\"; the gold is back where the round began");
  if (change.ledger) {
    record(std::move(change));
  } else {
    store_.commit(change);
  }
  return result;
}

std::optional<UserAccount::Interrupted> UserAccount::settleInterruptedRound() {
  const StoredText stored = store_.readText(KEY_ROUND_IN_PLAY);
  if (stored.state == StoredText::State::Absent) return std::nullopt;
  const Json kept = stored.state == StoredText::State::Text ? kept_round::read(stored.text) : Json();
  std::optional<RoundRecord> round;
  if (kept.is_object() && kept.contains("round")) round = RoundRecord::fromJson(kept["round"]);
  User user = load();
  const std::optional<Json> journal = round ? keptJournal(kept) : std::nullopt;
  const std::optional<LedgerRow> last = store_.lastLedgerRow();
  if (!round) return setAside(stored.text, user, "not a round the game keeps");
  if (!journal) return setAside(stored.text, user, "its journal is not one the game keeps");
  if (!last || !agreesWithLedger(*round, *journal, last->moneyEnd, user.money)) {
    return setAside(stored.text, user, "its stake is not what the ledger shows was taken");
  }

  const std::map<int, std::int64_t> owed = RoundSettlement::owed(*round);
  const auto toUser = owed.find(0);
  const std::int64_t credit = toUser == owed.end() ? 0 : toUser->second;
  user.money = addSaturating(user.money, credit);
  const std::int64_t start = last->moneyEnd;

  Json entry = *journal;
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

  const std::string notice = RoundStory::lastRound(*round, entry, credit);
  record(StoreChange{
      {{Const::keyPlayer(0), user.toJson()}, {KEY_ROUND_IN_PLAY, std::nullopt}, {KEY_LOBBY_NOTICE, withNotice(notice)}},
      LedgerRow{0, start, user.money, dumped(entry)}});
  log_.write(notice);
  return Interrupted{credit, false};
}

}  // namespace razuzo
