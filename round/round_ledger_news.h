#pragma once
// The round in play as the stored settings keep it: a head line when the user's first stake
// is in, then one line for each later write, holding only what changed since the one before
// (a stake, the deal, a card, a credit). Each line ends with a line break, so a line cut
// short shows. Rounds kept by earlier versions hold the whole round as one JSON object and are
// read as before.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "round/round_settlement.h"

namespace razuzo::kept_round {

// How the head line begins.
inline constexpr std::string_view BEGINS = "#2 ";

// The head line, from the journal's head.
std::string headLine(const nlohmann::ordered_json& head);
// What changed in the round's money from `before` to `now`, each item followed by a space.
std::string recordNews(const RoundRecord& before, const RoundRecord& now);

// The kept round as the settlement reads it, {"round": the round's money, "entry": the journal
// as it stood}, from either form; null for text that is neither.
nlohmann::ordered_json read(const std::string& text);

}  // namespace razuzo::kept_round
