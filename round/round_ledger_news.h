#pragma once
// The round in play as the stored settings keep it: a head line when the user's first stake
// is in, then one line for each later write, holding only what changed since the one before
// (a stake, the deal, a card, a credit). Each line ends with a line break, so a line cut
// short shows. Rounds kept by earlier versions hold the whole round as one JSON object and are
// read as before.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "round/round_settlement.h"

namespace razuzo::kept_round {

// How the head line begins.
inline constexpr std::string_view BEGINS = "#2 ";

// The head line, from the journal's head.
std::string headLine(const nlohmann::ordered_json& head);

// The round's money as the table holds it now, read where it lies.
struct RoundMoney {
  const std::map<int, std::int64_t>& bets;
  const std::map<int, std::int64_t>& insurances;
  const std::vector<int>& insured;
  const CardMap& hands;
  const std::vector<Card>& deck;
  bool dealerDone;
  const std::set<int>& paidBets;
  const std::set<int>& paidInsurances;

  static RoundMoney of(const RoundRecord& round);
};

// The round's money as the last write left it, by seat (0 to 4, the dealer's hand 5: the ids
// the table keys its stakes and hands by), so that telling what changed takes nothing new.
class KeptMoney {
 public:
  // As before the first write of a round.
  void clear();
  // What changed from the money kept to `now`, each item followed by a space, added to `out`;
  // then `now` is what is kept.
  void newsTo(std::string& out, const RoundMoney& now);

 private:
  std::array<std::optional<std::int64_t>, 5> bets_{};
  std::array<std::optional<std::int64_t>, 5> insurances_{};
  std::vector<int> insured_;
  std::array<std::optional<Hand>, 6> hands_{};
  // The deck not yet dealt is deck_ from dealtFrom_ on: a card dealt only moves the mark.
  std::vector<Card> deck_;
  std::size_t dealtFrom_ = 0;
  bool dealerDone_ = false;
  std::uint8_t paidBets_ = 0;  // one bit a seat
  std::uint8_t paidInsurances_ = 0;
};

// What changed in the round's money from `before` to `now`, each item followed by a space.
std::string recordNews(const RoundRecord& before, const RoundRecord& now);

// The kept round as the settlement reads it, {"round": the round's money, "entry": the journal
// as it stood}, from either form; null for text that is neither.
nlohmann::ordered_json read(const std::string& text);

}  // namespace razuzo::kept_round
