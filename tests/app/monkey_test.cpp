// A monkey at the game: every button of every scene pressed at random moments, seeded, for
// thousands of rounds across the lobby, the table, the panels and the ads. After every round the
// ledger adds up to the gold piece, the stored record holds the user's gold, and the table has
// not kept anything of the rounds that went before.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "platform/button.h"
#include "platform/game_object.h"
#include "round/ledger_audit.h"
#include "round/player_manager.h"
#include "round/razuzo_manager.h"
#include "rules/user.h"
#include "tests/support/temp_dir.h"

namespace razuzo {
namespace {

void collectButtons(platform::GameObject& object, std::vector<platform::GameObject*>& into) {
  if (!object.activeInHierarchy()) return;
  if (object.getComponent<platform::Button>()) into.push_back(&object);
  for (platform::GameObject* child : object.children()) collectButtons(*child, into);
}

void collectNames(const platform::GameObject& object, const std::string& parent, std::multiset<std::string>& into) {
  const std::string path = parent + "/" + object.name();
  // A one-shot sound lives on a timer of its own, however the rounds go.
  if (path == "/audio/sound_action") return;
  into.insert(path);
  for (platform::GameObject* child : object.children()) collectNames(*child, path, into);
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RAZUZO_UNDER_SANITIZERS 1
#endif
#endif

int roundsWanted() {
  if (const char* asked = std::getenv("RAZUZO_MONKEY_ROUNDS")) return std::atoi(asked);
#ifdef RAZUZO_UNDER_SANITIZERS
  return 500;  // several times slower there; the plain build plays the full 2,000
#else
  return 2000;
#endif
}

TEST(Monkey, pressesEverythingForThousandsOfRoundsAndNoGoldIsLostOrMade) {
  testing_support::TempDir dir;
  AppOptions options;
  options.headless = true;  // ads close by themselves
  options.seed = 77;
  options.dataDir = dir.path.string();
  if (const char* log = std::getenv("RAZUZO_MONKEY_LOG")) options.roundLog = log;
  std::ostringstream out;
  GameSession session(options, std::make_unique<platform::ManualTimeSource>(), out);
  ASSERT_TRUE(session.open()) << out.str();
  platform::Engine& engine = session.engine();

  std::mt19937_64 random(77);
  const int wanted = roundsWanted();
  int presses = 0;
  int visits = 0;
  int checked = 0;
  int mismatches = 0;
  std::size_t objectsAtFirstStart = 0;
  std::multiset<std::string> firstNames;
  int grownTables = 0;
  GameStates lastState = GameStates::GAME_STOP;
  const RazuzoManager* lastTable = nullptr;
  for (std::uint64_t frame = 0; session.history().roundsEnded() < wanted && frame < 100'000'000; ++frame) {
    engine.frame();
    // About three presses a second of table time, on any button that is shown now.
    if (random() % 20 == 0) {
      std::vector<platform::GameObject*> buttons;
      for (platform::GameObject* root : engine.roots()) collectButtons(*root, buttons);
      if (!buttons.empty()) {
        platform::GameObject* chosen = buttons[random() % buttons.size()];
        // The leave button ends a visit: pressed far more rarely than the rest, so rounds get played.
        if (chosen->name() != "bt_leave" || random() % 40 == 0) {
          engine.queueInput([ref = chosen->ref()] {
            if (platform::GameObject* object = ref.get()) object->getComponent<platform::Button>()->click();
          });
          ++presses;
        }
      }
    }
    RazuzoManager* table = RazuzoManager::Instance.get();
    if (table != lastTable) {
      lastTable = table;
      objectsAtFirstStart = 0;
      lastState = GameStates::GAME_STOP;
      if (table) ++visits;
    }
    if (!table) continue;
    const GameStates state = table->getGameState();
    if (state == GameStates::GAME_START && lastState != GameStates::GAME_START) {
      // A new round begins: what the last round made has been cleared away.
      std::multiset<std::string> names;
      for (platform::GameObject* root : engine.roots()) collectNames(*root, "", names);
      if (objectsAtFirstStart == 0) {
        objectsAtFirstStart = names.size();
        firstNames = names;
      } else if (names.size() > objectsAtFirstStart) {
        ++grownTables;
        std::string extra;
        for (const std::string& name : names) {
          if (names.count(name) > firstNames.count(name)) extra += " " + name;
        }
        ADD_FAILURE() << names.size() << " objects at a round's start, " << objectsAtFirstStart
                      << " at the visit's first; more of:" << extra;
      }
      // Between rounds the stored record holds exactly the user's gold.
      const auto stored = User::fromStoredText(engine.settings().getString("player.0", ""));
      if (!stored || !PlayerManager::Instance || stored->money != PlayerManager::Instance->getUserByPlayerId(0).money) {
        ++mismatches;
      }
      ++checked;
    }
    lastState = state;
    ASSERT_EQ(session.history().auditFailures(), 0) << "round " << session.history().roundsEnded();
    ASSERT_EQ(session.history().chainBreaks(), 0) << "round " << session.history().roundsEnded();
  }
  if (RazuzoManager::Instance) RazuzoManager::Instance->settleOnLeave();
  const LedgerAudit audit = LedgerAudit::of(engine.settings());
  std::cout << "monkey: " << session.history().roundsEnded() << " rounds, " << presses << " presses, " << visits
            << " table visits, " << checked << " round starts checked; " << audit.summary() << "\n";
  EXPECT_GE(session.history().roundsEnded(), wanted);
  EXPECT_GT(visits, 1) << "the monkey never left the table";
  EXPECT_EQ(mismatches, 0) << "stored gold differed from the seat's";
  EXPECT_EQ(grownTables, 0);
  EXPECT_TRUE(audit.sound()) << audit.summary();
  EXPECT_EQ(audit.goldMisplaced, 0);
}

}  // namespace
}  // namespace razuzo
