#pragma once
// The table scene as the round engine sees it, made by code on the virtual clock: the seats
// with five recording seat views and their position objects, the round engine, the bots,
// and recording stand-ins for the table controller, the point views, the effects and popup,
// the chip flights, the sound manager and (when asked for) the advertising controller.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "round/bot_controller.h"
#include "round/player_manager.h"
#include "round/razuzo_manager.h"
#include "round/round_observer.h"
#include "round/round_views.h"
#include "rules/card.h"
#include "rules/card_hand_ranking.h"
#include "rules/collection_util.h"
#include "rules/const.h"
#include "rules/user.h"
#include "rules/user_utils.h"
#include "tests/support/hand_text.h"

namespace round_test {

using namespace razuzo;
using platform::Vec3;

inline constexpr std::uint64_t kFramesPerSecond = 64;
inline constexpr std::uint64_t frames(double seconds) { return static_cast<std::uint64_t>(seconds * kFramesPerSecond); }

// Parameterised cases are named by their `name` field.
struct ByName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& tested) const {
    return tested.param.name;
  }
};

using razuzo::test::handOf;  // "AS KH 10D": a hand filled from slot 0

// Everything the stand-ins were asked to do, with the frame it happened in.
struct Journal {
  struct Entry {
    std::uint64_t frame;
    std::string text;
  };
  platform::Engine* engine = nullptr;
  std::vector<Entry> entries;

  void add(std::string text) { entries.push_back({engine->clock().frameCount(), std::move(text)}); }
  std::size_t count(std::string_view prefix) const {
    std::size_t n = 0;
    for (const auto& entry : entries) n += entry.text.starts_with(prefix) ? 1 : 0;
    return n;
  }
  // The entries starting with prefix, in order.
  std::vector<Entry> with(std::string_view prefix) const {
    std::vector<Entry> found;
    for (const auto& entry : entries) {
      if (entry.text.starts_with(prefix)) found.push_back(entry);
    }
    return found;
  }
  std::vector<std::string> texts(std::string_view prefix) const {
    std::vector<std::string> found;
    for (const auto& entry : with(prefix)) found.push_back(entry.text);
    return found;
  }
  std::optional<std::uint64_t> firstFrame(std::string_view prefix) const {
    for (const auto& entry : entries) {
      if (entry.text.starts_with(prefix)) return entry.frame;
    }
    return std::nullopt;
  }
  // Position of the first entry with the prefix, or -1.
  long indexOf(std::string_view prefix) const {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].text.starts_with(prefix)) return static_cast<long>(i);
    }
    return -1;
  }
};

inline std::string b(bool value) { return value ? "1" : "0"; }
inline std::string v(Vec3 p) {
  std::ostringstream out;
  out << "(" << p.x << "," << p.y << "," << p.z << ")";
  return out.str();
}

class FakeSeat : public platform::Component, public SeatView {
 public:
  Journal* journal = nullptr;
  int id = 0;
  std::vector<std::pair<std::uint64_t, std::int64_t>> moneyShown;  // (frame, new money)

  platform::GameObject& seatObject() override { return gameObject(); }
  void onViewInfo(User& user) override {
    journal->add("seat" + std::to_string(id) + ".info " + user.userName + " " + std::to_string(user.money) + " " +
                 std::to_string(user.avatar));
  }
  void updateMoneyWithAnimation(std::int64_t newMoney) override {
    moneyShown.emplace_back(engine().clock().frameCount(), newMoney);
    journal->add("seat" + std::to_string(id) + ".money " + std::to_string(newMoney));
  }
  void loadCountDown(float time) override {
    journal->add("seat" + std::to_string(id) + ".countdown " + std::to_string(time));
  }
  void stopCountDown() override { journal->add("seat" + std::to_string(id) + ".stop"); }
};

// The table controller as far as the engine can tell; with playBots it opens the bots'
// betting and playing where the real one does.
class FakeTable : public platform::Component, public RoundTableView {
 public:
  Journal* journal = nullptr;
  bool playBots = false;

  void awake() override { RoundTableView::Instance = selfRef<RoundTableView>(this); }
  void onPlayerBet() override {
    journal->add("table.onPlayerBet");
    if (!playBots) return;
    BotController::Instance->onAutoBet();
    PlayerManager::Instance->startCountAllUser(6.0f);
  }
  void onDrawMoneyBet(int playerId, std::int64_t moneyBet, bool isInsurance, bool isDoubleBet) override {
    journal->add("table.onDrawMoneyBet " + std::to_string(playerId) + " " + std::to_string(moneyBet) + " " +
                 b(isInsurance) + " " + b(isDoubleBet));
  }
  void onDealCardDraw() override {
    journal->add("table.onDealCardDraw");
    if (playBots) BotController::Instance->onAutoCheckCard();
  }
  void onDrawHitMoreCard(int playerId) override { journal->add("table.onDrawHitMoreCard " + std::to_string(playerId)); }
  void onDrawPlayerStand(int playerId) override { journal->add("table.onDrawPlayerStand " + std::to_string(playerId)); }
  void onShowCardDealer() override { journal->add("table.onShowCardDealer"); }
  void onDrawDealerHitCard() override { journal->add("table.onDrawDealerHitCard"); }
  void onClearEndRound() override { journal->add("table.onClearEndRound"); }
};

class FakePoints : public platform::Component, public HandPointView {
 public:
  Journal* journal = nullptr;
  void awake() override { HandPointView::Instance = selfRef<HandPointView>(this); }
  void viewPointCard(Vec3 posView, const std::vector<int>& pointCard, int playerId, int typeCard) override {
    std::string totals;
    for (int total : pointCard) totals += (totals.empty() ? "" : ",") + std::to_string(total);
    journal->add("points " + v(posView) + " [" + totals + "] " + std::to_string(playerId) + " " +
                 std::to_string(typeCard));
  }
};

class FakeEffects : public platform::Component, public RoundEffectsView {
 public:
  Journal* journal = nullptr;
  std::vector<std::pair<std::function<void()>, std::string>> popups;

  void awake() override { RoundEffectsView::Instance = selfRef<RoundEffectsView>(this); }
  void startAniWin(Vec3 posShow, Vec3 scaleDes) override {
    journal->add("effect.win " + v(posShow) + " " + v(scaleDes));
  }
  void startAniLose(Vec3 posShow, Vec3 scaleDes) override {
    journal->add("effect.lose " + v(posShow) + " " + v(scaleDes));
  }
  void startAniDraw(Vec3 posShow, Vec3 scaleDes) override {
    journal->add("effect.draw " + v(posShow) + " " + v(scaleDes));
  }
  void onShowPopupAdReward(std::function<void()> actionCallBack, const std::string& msg) override {
    journal->add("popup " + msg);
    popups.emplace_back(std::move(actionCallBack), msg);
  }
  void Reset() override { journal->add("effect.reset"); }
};

class FakeChips : public platform::Component, public ChipSettlementView {
 public:
  Journal* journal = nullptr;
  void awake() override { ChipSettlementView::Instance = selfRef<ChipSettlementView>(this); }
  void onPayUserWin(int playerId, std::int64_t moneyPayWin) override {
    journal->add("chips.win " + std::to_string(playerId) + " " + std::to_string(moneyPayWin));
  }
  void onPayEndBetChip(int playerId, bool isInsurance) override {
    journal->add("chips.back " + std::to_string(playerId) + " " + b(isInsurance));
  }
  void onPayUserLose(int playerId, std::int64_t moneyPayLose, bool isInsurance) override {
    journal->add("chips.lose " + std::to_string(playerId) + " " + std::to_string(moneyPayLose) + " " + b(isInsurance));
  }
};

class FakeSound : public platform::Component, public GameSound {
 public:
  void awake() override { GameSound::Instance = selfRef<GameSound>(this); }
};

// The advertising controller: an interstitial stays up until the test (or autoClose frames)
// closes it, and a rewarded video pays only when the test says it was watched.
class FakeAds : public platform::Component, public Advertising {
 public:
  Journal* journal = nullptr;
  bool videoLoaded = false;
  bool interstitialLoaded = true;
  int autoCloseFrames = -1;  // close an interstitial after this many frames; -1 never
  std::vector<std::function<void()>> rewards;

  FakeAds() { receiveUpdates(); }
  void awake() override { Advertising::Instance = selfRef<Advertising>(this); }
  bool IsLoadedVideo() const override { return videoLoaded; }
  void ShowRewardBasedVideo(std::function<void()> callback) override {
    journal->add("ads.video");
    rewards.push_back(std::move(callback));
  }
  bool isInterstitialLoaded() const override { return interstitialLoaded; }
  void ShowInterstitial() override {
    journal->add("ads.interstitial");
    onScreen = true;
    framesLeft = autoCloseFrames;
  }
  bool isFullScreenAdShown() const override { return onScreen; }
  void dismissFullScreenAd() override {
    journal->add("ads.dismissed");
    onScreen = false;
  }
  void update() override {
    if (framesLeft < 0) return;
    if (framesLeft-- == 0) {
      onScreen = false;
      if (RazuzoManager::Instance) RazuzoManager::Instance->onCloseAd();
    }
  }
  // The player closes the interstitial.
  void close() {
    onScreen = false;
    if (RazuzoManager::Instance) RazuzoManager::Instance->onCloseAd();
  }
  // On screen: an interstitial shown and not closed yet, or a video the test holds up.
  bool onScreen = false;

 private:
  int framesLeft = -1;
};

// The round as the hand history hears it.
class ObserverLog : public RoundObserver {
 public:
  explicit ObserverLog(Journal& j) : journal(j) {}
  std::vector<Card> shuffled;
  CardUtils::ResultMap settledBets;
  CardUtils::ResultMap settledInsurances;
  std::function<void()> whenSettled;
  std::function<void()> whenBettingOpened;

  void onBettingOpened() override {
    journal.add("obs.opened");
    if (whenBettingOpened) whenBettingOpened();
  }
  void onQuickBets(int playerId, const std::vector<std::int64_t>& amounts) override {
    std::string list;
    for (auto amount : amounts) list += " " + std::to_string(amount);
    journal.add("obs.quick " + std::to_string(playerId) + list);
  }
  void onBet(int playerId, std::int64_t amount, bool forced) override {
    journal.add("obs.bet " + std::to_string(playerId) + " " + std::to_string(amount) + (forced ? " forced" : ""));
  }
  void onShuffled(const std::vector<Card>& deck) override {
    shuffled = deck;
    journal.add("obs.shuffled");
  }
  void onHit(int playerId, const std::optional<Card>&) override { journal.add("obs.hit " + std::to_string(playerId)); }
  void onStand(int playerId) override { journal.add("obs.stand " + std::to_string(playerId)); }
  void onDouble(int playerId, std::int64_t amount, const std::optional<Card>&) override {
    journal.add("obs.double " + std::to_string(playerId) + " " + std::to_string(amount));
  }
  void onInsurance(int playerId, std::int64_t amount) override {
    journal.add("obs.insurance " + std::to_string(playerId) + " " + std::to_string(amount));
  }
  void onReveal() override { journal.add("obs.reveal"); }
  void onDealerDraw(const std::optional<Card>&) override { journal.add("obs.dealerDraw"); }
  void onCredit(int playerId, std::int64_t amount) override {
    journal.add("obs.credit " + std::to_string(playerId) + " " + std::to_string(amount));
  }
  void onSettled(const CardUtils::ResultMap& bets, const CardUtils::ResultMap& insurances) override {
    settledBets = bets;
    settledInsurances = insurances;
    journal.add("obs.settled");
    if (whenSettled) whenSettled();
  }

 private:
  Journal& journal;
};

struct TableOptions {
  bool sound = true;  // the sound manager exists, as when the table is opened from the lobby
  bool ads = false;   // an advertising controller exists
  bool bots = false;  // the table controller starts the bots as the real one does
};

// Seat and position layout of the code-made scene.
inline Vec3 seatPlace(int id) { return {-4.0f + 2.0f * static_cast<float>(id), 2.0f, 0.0f}; }
inline Vec3 chipPlace(int id) { return {0.5f * static_cast<float>(id), -1.0f, 3.0f}; }
inline Vec3 cardPlace(int id) { return {0.25f * static_cast<float>(id), -2.0f, 5.0f}; }
inline Vec3 userSeatPosition() { return {0.0f, -3.0f, 0.0f}; }

class RoundTable : public ::testing::Test {
 protected:
  platform::Engine engine;
  Journal journal;
  ObserverLog observer{journal};
  TableOptions options;
  FakeTable* tableView = nullptr;
  FakeEffects* effectsView = nullptr;
  FakeAds* ads = nullptr;
  std::vector<FakeSeat*> seatViews;
  std::vector<platform::GameObject*> seatPlaces;

  RoundTable() {
    journal.engine = &engine;
    engine.log().startCapture();
    engine.log().addSink([this](std::string_view line) { journal.add("log " + std::string(line)); });
    engine.setScreenSize(1600, 900);
    engine.random().seed(7);
    CollectionUtil::seed(11);
    engine.registerScene("lobby", [](platform::Engine& e) { e.createObject("lobby"); });
    engine.registerScene("deckRazuzo", [this](platform::Engine& e) { buildTable(e); });
  }

  ~RoundTable() override {
    CollectionUtil::setDrawSource({});
    if (RazuzoManager::Instance) RazuzoManager::Instance->removeObserver(&observer);
  }

  // Builds the objects that outlive scenes, then the table scene, and starts it.
  void open(TableOptions chosen = {}) {
    options = chosen;
    if (options.sound) {
      platform::GameObject& sound = engine.createObject("sound");
      sound.setKeepAlive(true);
      sound.addComponent<FakeSound>();
    }
    if (options.ads) {
      platform::GameObject& holder = engine.createObject("ads");
      holder.setKeepAlive(true);
      ads = &holder.addComponent<FakeAds>();
      ads->journal = &journal;
    }
    engine.loadSceneNow("deckRazuzo");
  }

  void buildTable(platform::Engine& e) {
    seatViews.clear();
    seatPlaces.clear();
    platform::GameObject& root = e.createObject("table");
    PlayerManager& seats = root.addComponent<PlayerManager>();
    for (int id = 0; id < 5; ++id) {
      platform::GameObject& seatObject = e.createObject("seat" + std::to_string(id), &root);
      seatObject.setPosition(id == 0 ? userSeatPosition() : Vec3{9.0f, 9.0f, 9.0f});
      FakeSeat& seat = seatObject.addComponent<FakeSeat>();
      seat.journal = &journal;
      seat.id = id;
      seatViews.push_back(&seat);
      seats.listGamePlayer.push_back(&seat);
      platform::GameObject& place = e.createObject("place" + std::to_string(id), &root);
      place.setPosition(seatPlace(id));
      seats.listPosPlayer.push_back(&place);
      seatPlaces.push_back(&place);
    }
    for (int id = 0; id < 6; ++id) {
      platform::GameObject& chip = e.createObject("chip" + std::to_string(id), &root);
      chip.setPosition(chipPlace(id));
      seats.listPosChip.push_back(&chip);
      platform::GameObject& card = e.createObject("card" + std::to_string(id), &root);
      card.setPosition(cardPlace(id));
      seats.listPosCard.push_back(&card);
    }
    root.addComponent<RazuzoManager>();
    root.addComponent<BotController>();
    tableView = &root.addComponent<FakeTable>();
    tableView->journal = &journal;
    tableView->playBots = options.bots;
    root.addComponent<FakePoints>().journal = &journal;
    effectsView = &root.addComponent<FakeEffects>();
    effectsView->journal = &journal;
    root.addComponent<FakeChips>().journal = &journal;
    // The observer must hear the first round from its start; awake has run by the time the
    // scene's start calls come, so register from a component that starts first.
    struct Hook : platform::Component {
      RoundTable* owner = nullptr;
      void awake() override { RazuzoManager::Instance->addObserver(&owner->observer); }
    };
    root.addComponent<Hook>().owner = this;
  }

  RazuzoManager& round() { return *RazuzoManager::Instance; }
  // One move of the user's, at random among those the round allows: insurance whenever it is
  // offered, else a double one time in doubleOneIn, else a hit or a stand.
  void userMovesAtRandom(std::mt19937& choose, unsigned doubleOneIn) {
    const auto oneIn = [&](unsigned n) { return choose() % n == 0; };
    const auto allowed = round().allowedActions(0);
    if (allowed[3]) {
      round().onPlayerInsurance(0);
    } else if (allowed[2] && oneIn(doubleOneIn)) {
      round().onPlayerDouble(0);
    } else if (allowed[0] && oneIn(2)) {
      round().onPlayerHit(0);
    } else if (allowed[1]) {
      round().onPlayerStand(0);
    }
  }
  // A user who plays at random, one frame at a time: a quick bet one frame in 200 while the
  // betting is open, a move one frame in 12 when it is theirs (a double one time in 3), every
  // popup closed and every reward paid as it comes.
  struct RandomUser {
    std::mt19937 choose;
    GameStates last = GameStates::GAME_STOP;
    bool bet = false;
    std::size_t popupsSeen = 0;
    std::size_t rewardsSeen = 0;
  };
  void frameWithRandomUser(RandomUser& user) {
    const auto oneIn = [&](unsigned n) { return user.choose() % n == 0; };
    if (state() != user.last) {
      if (state() == GameStates::PLAYER_BET) user.bet = false;
      user.last = state();
    }
    if (state() == GameStates::PLAYER_BET && !user.bet && oneIn(200)) {
      const auto quick = UserUtils::getListQuickBet(money(0), round().moneyReq);
      round().onPlayerBet(0, quick[user.choose() % quick.size()]);
      user.bet = true;
    }
    if (state() == GameStates::PLAYER_DRAW_ONE_MORE_CARD && oneIn(12)) userMovesAtRandom(user.choose, 3);
    while (user.popupsSeen < effectsView->popups.size()) effectsView->popups[user.popupsSeen++].first();
    while (user.rewardsSeen < ads->rewards.size()) ads->rewards[user.rewardsSeen++]();
    engine.frame();
  }
  PlayerManager& seats() { return *PlayerManager::Instance; }
  GameStates state() { return round().getGameState(); }
  std::int64_t money(int id) { return seats().getUserByPlayerId(id).money; }
  std::uint64_t now() const { return engine.clock().frameCount(); }
  const std::vector<std::string>& logLines() { return engine.log().lines(); }
  std::size_t logged(std::string_view line) { return engine.log().count(line); }

  // Runs frames until the state is reached; the frame it was reached in.
  std::uint64_t runUntilState(GameStates wanted, std::uint64_t limit = 20000) {
    const bool reached = engine.runUntil([&] { return state() == wanted; }, limit);
    EXPECT_TRUE(reached) << "never reached " << toString(wanted) << ", stuck in " << toString(state());
    return now();
  }

  // Runs to the betting state and bets for every seat at once (the user's amount first).
  void betAll(std::int64_t userBet, std::int64_t botBet = 500) {
    runUntilState(GameStates::PLAYER_BET);
    round().onPlayerBet(0, userBet);
    for (int id = 1; id < 5; ++id) round().onPlayerBet(id, botBet);
  }

  // Replaces the dealt hands (the rest of the deck stays as shuffled); seats not named keep
  // theirs. Must run between the deal and the check.
  void setHands(const std::map<int, std::string>& hands) {
    ASSERT_EQ(state(), GameStates::DEAL_CARDS);
    for (const auto& [id, text] : hands) round().mapUserCards[id] = handOf(text);
  }

  // Bets, deals the given hands and runs into the drawing phase.
  void reachDrawing(const std::map<int, std::string>& hands, std::int64_t userBet = 1000) {
    betAll(userBet);
    ASSERT_EQ(state(), GameStates::DEAL_CARDS);
    setHands(hands);
    runUntilState(GameStates::PLAYER_DRAW_ONE_MORE_CARD);
  }

  // Everything an ignored action must leave as it was.
  struct Snapshot {
    std::vector<std::int64_t> money;
    std::map<int, std::int64_t> bets;
    std::map<int, std::int64_t> insurances;
    CardMap hands;
    std::vector<int> doubled, stood, insured;
    std::size_t deckLeft = 0;
    std::size_t journalSize = 0;
    std::string stored;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
    friend void PrintTo(const Snapshot& shot, std::ostream* out) {
      *out << "money";
      for (auto amount : shot.money) *out << " " << amount;
      *out << "; bets";
      for (const auto& [id, amount] : shot.bets) *out << " " << id << ":" << amount;
      *out << "; insurances";
      for (const auto& [id, amount] : shot.insurances) *out << " " << id << ":" << amount;
      *out << "; cards";
      for (const auto& [id, hand] : shot.hands) *out << " " << id << ":" << CardHandRanking::totalNumberHandCards(hand);
      *out << "; doubled " << shot.doubled.size() << ", stood " << shot.stood.size() << ", insured "
           << shot.insured.size() << "; deck " << shot.deckLeft << "; calls " << shot.journalSize;
    }
  };
  Snapshot snapshot() {
    Snapshot shot;
    for (int id = 0; id < 5; ++id) shot.money.push_back(money(id));
    shot.bets = round().mapBet;
    shot.insurances = round().mapInsurance;
    shot.hands = round().mapUserCards;
    shot.doubled = round().listUserSelectDouble;
    shot.stood = round().listUserSelectStand;
    shot.insured = round().listUserSelectInsurance;
    shot.deckLeft = round().deck().cards().size();
    shot.journalSize = journal.entries.size();
    shot.stored = engine.settings().getString("player.0", "");
    return shot;
  }

  void storeUserMoney(std::int64_t amount) {
    User user = *User::fromStoredText(Const::USER_DUMMY);
    user.money = amount;
    engine.settings().setString("player.0", user.toJson());
  }

  void standBots() {
    for (int id = 1; id < 5; ++id) round().onPlayerStand(id);
  }

  // Plays a round with everybody betting at once and standing, to its settlement.
  void playRoundStanding(std::int64_t userBet = 500) {
    betAll(userBet);
    runUntilState(GameStates::PLAYER_DRAW_ONE_MORE_CARD);
    for (int id = 0; id < 5; ++id) round().onPlayerStand(id);
    runUntilState(GameStates::GAME_STOP);
  }

  User storedUser() {
    auto user = User::fromStoredText(engine.settings().getString("player.0", ""));
    EXPECT_TRUE(user.has_value());
    return user.value_or(User());
  }
};

}  // namespace round_test
