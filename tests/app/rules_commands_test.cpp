// razuzo advise and razuzo simulate as a player types them.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "app/advise_command.h"
#include "app/simulate_command.h"

namespace {

struct Ran {
  int status = 0;
  std::string out;
  std::string err;
};

// The command is called inside this process. Taking the words by value gives it writable strings
// that live until the call returns, as a char** needs. No null pointer follows the last word, so
// the count marks the end.
Ran run(int (*command)(int, char**, std::ostream&, std::ostream&), std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  std::ostringstream out;
  std::ostringstream err;
  Ran ran;
  ran.status = command(static_cast<int>(argv.size()), argv.data(), out, err);
  ran.out = out.str();
  ran.err = err.str();
  return ran;
}

TEST(AdviseCommand, printsEveryMoveAndTheBestAndTheSameAsJson) {
  const Ran text =
      run(razuzo::runAdviseCommand, {"advise", "--hand", "10S,6H", "--dealer", "AC", "--seen", "2C,3D,4H,7S"});
  ASSERT_EQ(text.status, 0) << text.err;
  for (const char* word : {"hit ", "stand ", "double ", "insurance ", "best "})
    EXPECT_NE(text.out.find(word), std::string::npos) << word;

  // The seven cards named leave 52 - 7 = 45 unseen, and 10S takes one of the sixteen tens. At two
  // to one, insurance then brings 2 x 15 won against 30 lost, which is zero.
  const Ran json = run(razuzo::runAdviseCommand,
                       {"advise", "--hand", "10S,6H", "--dealer", "AC", "--seen", "2C,3D,4H,7S", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  const auto object = nlohmann::json::parse(json.out);
  const std::string best = object.at("best");
  // The value of "best" is itself a key of the same object, so the top move's worth is looked up
  // through it.
  for (const char* move : {"hit", "stand", "double"})
    EXPECT_LE(object.at(move).get<double>(), object.at(best).get<double>());
  // Fifteen tens among 45 unseen cards: insurance is worth exactly nothing.
  EXPECT_DOUBLE_EQ(object.at("insurance").get<double>(), 0.0);

  const Ran noAce = run(razuzo::runAdviseCommand, {"advise", "--hand", "10S,6H", "--dealer", "9C", "--json"});
  EXPECT_FALSE(nlohmann::json::parse(noAce.out).contains("insurance"));
}

TEST(AdviseCommand, aBadCardOrAnImpossibleTableIsRefusedInOneLine) {
  // In order: an unreadable suit, one card seen twice, two dealer cards, a hand already at 26, and
  // no hand.
  const std::vector<std::vector<std::string>> cases{
      {"advise", "--hand", "10S,6X", "--dealer", "9C"},
      {"advise", "--hand", "10S,6H", "--dealer", "9C", "--seen", "2C,2C"},
      {"advise", "--hand", "10S,6H", "--dealer", "9C,8C"},
      {"advise", "--hand", "10S,6H,KD", "--dealer", "9C"},
      {"advise", "--dealer", "9C"},
  };
  for (const auto& words : cases) {
    const Ran ran = run(razuzo::runAdviseCommand, words);
    EXPECT_EQ(ran.status, 2) << words[2];
    EXPECT_EQ(ran.out, "");
    // On an empty text, size() - 1 would wrap round to npos, which is also what find gives when
    // there is no newline, so the one-line check below would pass on silence.
    ASSERT_FALSE(ran.err.empty());
    EXPECT_EQ(ran.err.find('\n'), ran.err.size() - 1) << ran.err;
  }
}

TEST(SimulateCommand, reportsTheReturnTheDealersRatesAndTheSpeed) {
  const Ran ran = run(razuzo::runSimulateCommand,
                      {"simulate", "--rounds", "20000", "--strategy", "mimic", "--threads", "2", "--seed", "4"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  // Wording is checked here, not measured figures, since speed varies by machine. The totals are
  // fixed: 20000 rounds at five hands each make 100000.
  for (const char* part :
       {"20000 rounds, 100000 hands", "return per hand", "±", "dealer bust", "dealer blackjack", "hands per second"}) {
    EXPECT_NE(ran.out.find(part), std::string::npos) << part;
  }
  const Ran bad = run(razuzo::runSimulateCommand, {"simulate", "--strategy", "lucky"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err, "razuzo simulate: --strategy takes mimic, chart or exact, not \"lucky\"\n");
}

}  // namespace
