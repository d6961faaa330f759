#pragma once
// The small table the controller, seat, panel and effect tests run on: the real views and,
// where a test needs them, the real round engine and seats, on the virtual clock (1/64 s a
// frame). The card and chip managers are made only when a test asks for them; otherwise
// the controller's calls to them are skipped, as they are in a partial scene.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <locale>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/slider.h"
#include "platform/text_label.h"
#include "round/game_states.h"
#include "round/player_manager.h"
#include "round/razuzo_manager.h"
#include "round/round_observer.h"
#include "rules/card.h"
#include "rules/money_text.h"
#include "table/cards/card_templates.h"
#include "table/cards/razuzo_card_manager.h"
#include "table/chips/chip_templates.h"
#include "table/chips/razuzo_chip_manager.h"
#include "table/controller/razuzo_game_state.h"
#include "table/controller/shell_views.h"
#include "table/controller/table_wiring.h"
#include "table/effects/razuzo_animation_manager.h"
#include "table/effects/razuzo_audio_manager.h"
#include "table/panels/bt_money_bet_controller.h"
#include "table/panels/bt_user_action_controller.h"
#include "table/panels/panel_templates.h"
#include "table/panels/popup_notice_controller.h"
#include "table/seats/player_controller.h"
#include "table/seats/seat_templates.h"

namespace razuzo::test {

inline constexpr double kFrame = 1.0 / 64.0;

inline std::uint64_t framesIn(double seconds) { return static_cast<std::uint64_t>(std::llround(seconds / kFrame)); }

inline Hand hand(std::initializer_list<const char*> cards) {
  Hand made{};
  std::size_t slot = 0;
  for (const char* text : cards) made[slot++] = Card::fromString(text);
  return made;
}

// The app shell's settings panel as the pause sees it.
class FakeSettingsPanel : public platform::Component, public SettingsPanel {
 public:
  bool shown = false;
  int shows = 0;
  void onShowSetting() override {
    shown = true;
    ++shows;
  }
  void onHideSetting() override {
    if (engine().timeScale() == 0.0f) engine().setTimeScale(1.0f);
    shown = false;
  }
  bool isShown() const override { return shown; }

 protected:
  void awake() override { SettingsPanel::Instance = selfRef(static_cast<SettingsPanel*>(this)); }
};

// Hears the round engine, to tell whether a handler reached it.
class RoundRecorder : public RoundObserver {
 public:
  std::vector<std::vector<std::int64_t>> quickBets;
  std::vector<int> hits, stands, insurances;
  std::vector<std::pair<int, std::int64_t>> doubles;
  void onQuickBets(int playerId, const std::vector<std::int64_t>& amounts) override {
    if (playerId == 0) quickBets.push_back(amounts);
  }
  void onHit(int playerId, const std::optional<Card>&) override { hits.push_back(playerId); }
  void onStand(int playerId) override { stands.push_back(playerId); }
  void onDouble(int playerId, std::int64_t amount, const std::optional<Card>&) override {
    doubles.emplace_back(playerId, amount);
  }
  void onInsurance(int playerId, std::int64_t) override { insurances.push_back(playerId); }
};

// The wired managers, and what the fixture made for them.
struct TableRig : TableManagers {
  RazuzoAudioManager* sound = nullptr;
  std::array<PlayerController*, 5> seats{};
  std::array<platform::GameObject*, 6> chipPlaces{};
};

struct RigLayout {
  // Where seat 0 sits; at the origin its chips cannot fly.
  platform::Vec3 userSeat{0.0f, -8.0f, 0.0f};
  bool cardAndChipViews = false;
};

class ViewFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    MoneyText::useLocale(std::locale::classic());
    engine.log().startCapture();
  }
  void TearDown() override { MoneyText::useLocale(std::locale::classic()); }

  void frames(std::uint64_t count) { engine.runFrames(count); }
  void seconds(double time) { engine.runFrames(framesIn(time)); }

  // Made as a template, so that the components wake once their fields are set.
  platform::GameObject& make(const std::string& name, std::function<void(platform::GameObject&)> build,
                             platform::GameObject* parent = nullptr) {
    return engine.instantiate(platform::Template{name, std::move(build)}, parent);
  }

  PlayerController& makeSeat(const std::string& name = "seat") {
    platform::GameObject& seat = make(name, [](platform::GameObject& root) { buildSeat(root); });
    return *seat.getComponent<PlayerController>();
  }

  static std::string text(platform::GameObject* object) {
    auto* label = object ? object->getComponent<platform::TextLabel>() : nullptr;
    return label ? label->text : "<no label>";
  }

  // The real seats, round engine and table controller with both panels, the effects and
  // the popup; the sound manager first, as the lobby would have made it.
  TableRig makeTable(RigLayout layout = {}) {
    TableRig rig;
    make("sound", [&](platform::GameObject& root) { rig.sound = &buildAudioManager(root); });
    make("table", [&](platform::GameObject& table) {
      std::vector<SeatView*> seatViews;
      std::vector<platform::GameObject*> chips, cards, seatPlaces;
      for (int id = 0; id < 6; ++id) {
        const float x = static_cast<float>(id) * 3.0f - 7.5f;
        auto& chip = engine.createObject("pos_chip_" + std::to_string(id), &table);
        chip.setLocalPosition({x, 1.0f, 0.0f});
        auto& card = engine.createObject("pos_card_" + std::to_string(id), &table);
        card.setLocalPosition({x, 3.0f, 0.0f});
        chips.push_back(&chip);
        cards.push_back(&card);
        rig.chipPlaces[static_cast<std::size_t>(id)] = &chip;
        if (id == 5) continue;
        const platform::Vec3 at = id == 0 ? layout.userSeat : platform::Vec3{x, -5.0f, 0.0f};
        auto& place = engine.createObject("pos_player_" + std::to_string(id), &table);
        place.setLocalPosition(at);
        seatPlaces.push_back(&place);
        auto& seat = engine.createObject("seat_" + std::to_string(id), &table);
        seat.setLocalPosition(at);
        buildSeat(seat);
        rig.seats[static_cast<std::size_t>(id)] = seat.getComponent<PlayerController>();
        seatViews.push_back(rig.seats[static_cast<std::size_t>(id)]);
      }
      TableParts parts;
      parts.seats = seatViews;
      parts.chipPlaces = chips;
      parts.cardPlaces = cards;
      parts.seatPlaces = seatPlaces;
      parts.trashCanvas = &engine.createObject("trash_canvas", &table);
      parts.trash = &engine.createObject("trash", &table);
      parts.moneyLabels = &engine.createObject("panel_text_money", &table);
      parts.betPanel = &engine.createObject("panel_money_bet", &table);
      parts.betPanel->setLocalPosition({11.0f, -8.4f, 0.0f});
      parts.actionPanel = &engine.createObject("panel_user_action", &table);
      parts.actionPanel->setLocalPosition({11.0f, -8.4f, 0.0f});
      parts.popup = &engine.createObject("popup_notice", &table);
      parts.cardAndChipViews = layout.cardAndChipViews;
      parts.bots = false;
      static_cast<TableManagers&>(rig) = wireTableManagers(table, parts);
    });
    return rig;
  }

  bool runToState(const TableRig& rig, GameStates state, double maxSeconds = 30.0) {
    return engine.runUntil([&] { return rig.round->getGameState() == state; }, framesIn(maxSeconds));
  }

  // Runs a round to the seats' play, then deals the hands the test asks for. Without a bot
  // controller the bots never finish, so the round waits in PLAYER_DRAW_ONE_MORE_CARD.
  void playHands(const TableRig& rig, const Hand& user, const Hand& dealer) {
    ASSERT_TRUE(runToState(rig, GameStates::PLAYER_DRAW_ONE_MORE_CARD));
    CardMap& cards = rig.round->mapUserCards;
    for (int id = 1; id < 5; ++id) cards[id] = hand({"10S", "7H"});
    cards[0] = user;
    cards[5] = dealer;
  }

  platform::Engine engine;
};

}  // namespace razuzo::test
