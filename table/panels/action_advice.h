#pragma once
// The advice on the action panel: the expected value of each allowed action for the user's
// hand, in % of the bet, the best one marked, and the gold that choices other
// than the best cost on average. The values are worked out on a thread of their own when
// the cards change, and shown when ready; a frame never waits for them.

#include <array>
#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/text_label.h"
#include "round/game_states.h"
#include "rules/card.h"
#include "rules/exact_odds.h"

namespace platform {
class Engine;
}

namespace razuzo {

enum class AdviceMode { OFF = 0, CHART = 1, EXACT = 2 };

class ActionAdvice : public platform::Component {
 public:
  static inline platform::Ref<ActionAdvice> Instance;
  ActionAdvice() { receiveUpdates(); }
  // The stored setting: 0 off, 1 chart, 2 exact.
  inline static const std::string KEY_ADVICE{"key_advice"};
  static AdviceMode mode(platform::Engine& engine);
  static void setMode(platform::Engine& engine, AdviceMode mode);
  static std::string modeText(AdviceMode mode);  // "Advice: exact"

  // Hit, Stand, Double, Insurance: each button and the value line under it.
  std::array<platform::GameObject*, 4> buttons{};
  std::array<platform::TextLabel*, 4> lines{};
  // Shown at the showdown when a choice of the round cost gold: "That hit cost 340 on average".
  platform::TextLabel* mistakeLine = nullptr;

  // The user chose: 0 hit, 1 stand, 2 double, 3 insurance. A choice other than the best, with
  // advice ready for these very cards, counts as a mistake of what it cost on average.
  void onChoice(int action);
  // The round's mistakes so far, in gold.
  std::int64_t goldLost() const { return lost; }

 protected:
  void awake() override;
  void update() override;
  // The values being worked out on their thread are shown the frame after they are ready.
  bool animating() const override { return pending.valid(); }
  void onDestroy() override;

 private:
  struct Look {
    AdviceMode mode = AdviceMode::OFF;
    std::vector<Card> hand;
    Card up;
    std::vector<Card> seen;
    std::array<bool, 4> flags{};
    std::int64_t stake = 0;
    friend bool operator==(const Look&, const Look&) = default;
  };
  struct Worked {
    Look look;
    bool ready = false;
    Advice advice;
  };
  static Worked work(Look look);
  std::optional<Look> lookNow();
  void show(const Worked& worked);
  void clear();
  void takeReady();
  platform::TextLabel* captionOf(std::size_t index) const;

  // The stored switch, read once for the table and again only after the switch in the
  // settings panel was pressed (setMode): nothing else changes it while the game runs.
  AdviceMode storedMode();
  AdviceMode cachedMode = AdviceMode::OFF;
  int modeReadAt = -1;
  inline static int modeChanges = 0;

  std::future<Worked> pending;
  std::optional<Look> pendingLook;
  Worked shown;
  bool shownValid = false;
  std::int64_t lost = 0;
  int mistakes = 0;
  std::string lastMistake;
};

}  // namespace razuzo
