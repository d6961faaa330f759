/*
 * Turns a situation typed as card names into a list of move values or one JSON object. The options
 * are read as plain strings, cardsNamed makes cards of them for a TableView, and adviseExact works
 * that out into an Advice. A bad option, a bad card or a situation that adviseExact turns down
 * ends in a message on err and status 2, with nothing written to out.
 */
#include "app/advise_command.h"

#include <CLI/CLI.hpp>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "rules/exact_odds.h"

namespace razuzo {

namespace {

// Carries a message from the card checks to the catch in runAdviseCommand, which adds the
// program's name in front and the line break.
struct Refusal {
  std::string line;
};

// Splits at commas without trimming the pieces. Empty text gives no cards, and the first name that
// is no card throws, so a partial list is never returned.
std::vector<Card> cardsNamed(const std::string& list, const char* option) {
  std::vector<Card> cards;
  std::stringstream in(list);
  std::string name;
  while (std::getline(in, name, ',')) {
    const std::optional<Card> card = Card::fromString(name);
    if (!card) {
      std::string shown = name.substr(0, 12);
      for (char& c : shown) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and would
        // be masked too.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
      }
      throw Refusal{fmt::format("{}: \"{}\" is not a card (write 2 to 10, J, Q, K or A, then S, H, D or C: 10S, AH)",
                                option, shown)};
    }
    cards.push_back(*card);
  }
  return cards;
}

}  // namespace

int runAdviseCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
  CLI::App cli{
      "The exact value of hit, stand, double and insurance, per unit of the stake, from the cards not yet seen. "
      "The bots still to play draw from the same cards before the dealer, yet change none of the values."};
  cli.name("razuzo advise");
  std::string hand;
  std::string dealer;
  std::string seen;
  bool json = false;
  bool noDouble = false;
  cli.add_option("--hand", hand, "The user's cards, for example 10S,6H")->required();
  cli.add_option("--dealer", dealer, "The dealer's face-up card, for example 9C")->required();
  cli.add_option("--seen", seen, "Every other card face up on the table: the bots' hands");
  cli.add_flag("--json", json, "Print one JSON object");
  cli.add_flag("--no-double", noDouble, "The seat cannot afford to double");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return cli.exit(error, out, err);
    err << "razuzo advise: " << error.what() << " (razuzo advise --help lists the options)\n";
    return 2;
  }

  TableView view;
  try {
    view.hand = cardsNamed(hand, "--hand");
    const std::vector<Card> up = cardsNamed(dealer, "--dealer");
    // Must come before front(), which needs at least one card.
    if (up.size() != 1) throw Refusal{"--dealer takes the one face-up card"};
    view.up = up.front();
    if (!seen.empty()) view.seen = cardsNamed(seen, "--seen");
  } catch (const Refusal& refusal) {
    err << "razuzo advise: " << refusal.line << "\n";
    return 2;
  }
  view.canDouble = !noDouble;
  Advice advice;
  if (const std::string why = adviseExact(view, advice); !why.empty()) {
    err << "razuzo advise: " << why << "\n";
    return 2;
  }

  const char* best = moveName(advice.moves.best);
  if (json) {
    // The ordered kind keeps the keys as inserted; the plain one would sort them by name.
    nlohmann::ordered_json object;
    if (advice.moves.hit) object["hit"] = *advice.moves.hit;
    object["stand"] = *advice.moves.stand;
    if (advice.moves.doubled) object["double"] = *advice.moves.doubled;
    if (advice.insurance) object["insurance"] = *advice.insurance;
    object["best"] = best;
    out << object.dump() << "\n";
    return 0;
  }
  const auto line = [&](const char* name, const std::optional<double>& value) {
    // The sign is always printed: 0.5 becomes +0.5000. A choice without a value gets no line.
    if (value) out << fmt::format("{:<10}{:+.4f}\n", name, *value);
  };
  line("hit", advice.moves.hit);
  line("stand", advice.moves.stand);
  line("double", advice.moves.doubled);
  line("insurance", advice.insurance);
  out << fmt::format("{:<10}{}", "best", best);
  if (advice.insurance && *advice.insurance > 0.0) out << ", and take insurance";
  out << "\n";
  return 0;
}

}  // namespace razuzo
