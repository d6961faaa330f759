/*
 * Builds a card and chip table on an engine whose clock moves only when a test runs frames, and
 * gives the tests short ways to deal, wait and look. The constructor makes the sound and the
 * round, then the parent objects, then the two managers, whose set-up takes those parents. A deal
 * stores the hands in the round and starts the card animation; tests then run frames up to a
 * condition or a time and read the stacks, cards and sprites that came of it.
 */
#pragma once
// The small table the card and chip tests run on: the card manager and the chip manager
// made from their templates, with the parents the scene gives them, on the virtual clock.
// The round engine, the seats and the sound manager are the real ones, made on an
// inactive object so that no round starts: the tests set the hands and places themselves.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "content/art_catalogue.h"
#include "platform/audio_source.h"
#include "platform/engine.h"
#include "platform/sprite_view.h"
#include "round/player_manager.h"
#include "round/razuzo_manager.h"
#include "round/round_views.h"
#include "rules/card.h"
#include "table/cards/card_model.h"
#include "table/cards/card_templates.h"
#include "table/cards/razuzo_card_manager.h"
#include "table/cards/vovudud_stack_card_controller.h"
#include "table/chips/chip_controller.h"
#include "table/chips/chip_templates.h"
#include "table/chips/razuzo_chip_manager.h"
#include "table/effects/razuzo_audio_manager.h"

namespace razuzo::cards_test {

// Fills the slots from the first on and leaves the rest as Hand{} made them, so a hand of two
// keeps its third slot free for a drawn card. The list may hold no more cards than a Hand has
// slots.
inline Hand handOf(std::initializer_list<const char*> cards) {
  Hand made{};
  std::size_t slot = 0;
  for (const char* text : cards) made[slot++] = Card::fromString(text);
  return made;
}

// Turns a card's text into the name of its face picture, so a test can compare it with the sprite
// a card shows.
inline std::string faceOf(const char* card) {
  return content::sprite(content::Art::CardFace, Card::fromString(card)->convertTo52Number()).name;
}

// A seat as the seats' manager sees it: only its object matters here.
class SeatStub : public SeatView {
 public:
  // Keeps a reference and no copy, so the object has to live as long as the stub is asked for it.
  explicit SeatStub(platform::GameObject& object) : object_(object) {}
  platform::GameObject& seatObject() override { return object_; }
  void onViewInfo(User&) override {}
  void updateMoneyWithAnimation(std::int64_t) override {}
  void loadCountDown(float) override {}
  void stopCountDown() override {}

 private:
  platform::GameObject& object_;
};

// Card, chip and seat positions of the six player ids, as a table scene lays them out.
inline constexpr std::array<platform::Vec3, 6> kCardPlaces{{{0.0f, -3.0f, 0.0f},
                                                            {-6.0f, -1.0f, 0.0f},
                                                            {-5.0f, 2.0f, 0.0f},
                                                            {5.0f, 2.0f, 0.0f},
                                                            {6.0f, -1.0f, 0.0f},
                                                            {0.0f, 3.5f, 0.0f}}};
inline constexpr std::array<platform::Vec3, 6> kChipPlaces{{{0.0f, -1.5f, 0.0f},
                                                            {-4.0f, -0.5f, 0.0f},
                                                            {-3.5f, 1.0f, 0.0f},
                                                            {3.5f, 1.0f, 0.0f},
                                                            {4.0f, -0.5f, 0.0f},
                                                            {0.0f, 2.0f, 0.0f}}};
// Five seats against six card and chip places: ids 0 to 4 have a seat, while id 5 is dealt cards
// without one.
inline constexpr std::array<platform::Vec3, 5> kSeatPlaces{
    {{0.0f, -4.5f, 0.0f}, {-8.0f, -1.0f, 0.0f}, {-7.0f, 3.0f, 0.0f}, {7.0f, 3.0f, 0.0f}, {8.0f, -1.0f, 0.0f}}};

inline std::vector<platform::Vec3> cardPlaces() { return {kCardPlaces.begin(), kCardPlaces.end()}; }

// Two cards for every player id 0 to 5.
inline CardMap dealtHands() {
  return {{0, handOf({"2C", "KH"})},  {1, handOf({"3D", "4S"})}, {2, handOf({"AS", "9C"})},
          {3, handOf({"10H", "JD"})}, {4, handOf({"5C", "5D"})}, {5, handOf({"QS", "7H"})}};
}

class TableViewsFixture : public ::testing::Test {
 protected:
  explicit TableViewsFixture(double frameStep = platform::ManualTimeSource::kDefaultStep)
      : engine(std::make_unique<platform::ManualTimeSource>(frameStep)) {
    // A fixed seed makes the engine's random numbers repeat from run to run, so a failure can be
    // reproduced.
    engine.random().seed(7);
    makeSound();
    makeRound();
    // The set-up functions below copy these three pointers into the managers, so the objects have
    // to exist first.
    trash = &engine.createObject("trash");
    trashCanvas = &engine.createObject("trashCanvas");
    panel = &engine.createObject("panelTextMoney");
    cards = make<RazuzoCardManager>("cardManager", [this](RazuzoCardManager& manager) {
      manager.cardStackPrefab = makeCardStackTemplate();
      manager.cardPrefab = makeFlyingCardTemplate();
      manager.pointCardPrefab = makePointLabelTemplate();
      manager.blackJackPrefab = makeBlackjackMarkerTemplate();
      manager.bustPrefab = makeBustMarkerTemplate();
      manager.trash = trash;
      manager.trashCanvas = trashCanvas;
    });
    chips = make<RazuzoChipManager>("chipManager", [this](RazuzoChipManager& manager) {
      manager.chipPrefab = makeChipTemplate();
      manager.txMoneyViewPrefab = makeBetLabelTemplate();
      manager.panelTextMoneyParent = panel;
    });
  }

  // The cast holds because the constructor gives the engine a ManualTimeSource; a different source
  // there would break it.
  double step() { return static_cast<platform::ManualTimeSource&>(engine.timeSource()).step(); }
  double now() const { return engine.clock().gameTime(); }
  void frames(std::uint64_t count) { engine.runFrames(count); }
  // Rounds to the nearest whole frame. With a step of 0.05, 0.3 / 0.05 comes out just under 6 in
  // doubles, and cutting it off would run five frames in place of six.
  void seconds(double time) { engine.runFrames(static_cast<std::uint64_t>(std::llround(time / step()))); }
  // Runs frames until the condition holds; the game time it took, or -1 when it never did.
  double secondsUntil(const std::function<bool()>& condition, double limit = 20.0) {
    const double start = now();
    // Checked before the first frame, so a condition that already holds gives 0.0 and runs
    // nothing. The limit is measured in game time, which must therefore be running.
    while (!condition()) {
      if (now() - start > limit) return -1.0;
      engine.frame();
    }
    return now() - start;
  }

  // A component made as a template, so that it wakes with its scene fields already set.
  template <class T>
  T* make(const std::string& name, std::function<void(T&)> setUp) {
    // Filled by the builder, which instantiate runs before it returns. The builder holds this
    // variable and setUp by reference, so the template is good for this one call only.
    T* made = nullptr;
    engine.instantiate(platform::Template{name, [&](platform::GameObject& root) {
                                            made = &root.addComponent<T>();
                                            setUp(*made);
                                          }});
    return made;
  }

  void deal(const CardMap& hands = dealtHands()) {
    // The round gets the same hands as the animation, and gets them first, so the two agree from
    // the first frame of the deal.
    round->mapUserCards = hands;
    cards->animationDistributeCardNew(hands, cardPlaces());
  }
  // The deal, with every flight landed and every stack laid out.
  void dealAndSettle(const CardMap& hands = dealtHands()) {
    deal(hands);
    // A timeout comes back as -1 and fails here. A fatal assertion leaves only this function, so
    // the calling test goes on unless it checks for the failure itself.
    ASSERT_GE(secondsUntil([this] { return cards->isDistributeDone; }), 0.0);
    // The flag alone is not taken as the end; six more seconds give the layouts time to finish.
    seconds(6.0);
  }

  // at throws for an id without a stack, so the player must have been dealt to. The helpers below
  // that take a player id all go through here.
  platform::GameObject& stackOf(int playerId) const { return *cards->mapPlayerIdCardStack.at(playerId); }
  CardModel& cardOf(int playerId, std::size_t index) const {
    return *stackOf(playerId).child(index)->getComponent<CardModel>();
  }
  platform::SpriteView& spriteOf(int playerId, std::size_t index) const {
    return *cardOf(playerId, index).getSpriteRenderer();
  }
  int stateOf(int playerId) const {
    return stackOf(playerId).getComponent<platform::Animator>()->getInt(VovududStackCardController::STATE_PARAMETER);
  }

  std::size_t chipCount() const {
    std::size_t count = 0;
    // Counts the children of root objects named chipStack and nothing else: a stack that hangs
    // under a parent, or a chip taken out of its stack, is left out.
    for (platform::GameObject* root : engine.roots()) {
      if (root->name() != "chipStack") continue;
      count += root->childCount();
    }
    return count;
  }

  // Declared first, so it is built before the members that follow and destroyed after them.
  platform::Engine engine;
  RazuzoAudioManager* sound = nullptr;
  platform::AudioSource* dealLoop = nullptr;
  // Goes up by one for each object built from soundActionPrefab, whichever clip that object then
  // plays.
  int chipSounds = 0;
  RazuzoManager* round = nullptr;
  PlayerManager* seats = nullptr;
  // Owns the stubs, while the seats' manager holds plain pointers to them. Each stub is allocated
  // by itself, so those pointers stay valid when the vector grows.
  std::vector<std::unique_ptr<SeatStub>> seatStubs;
  platform::GameObject* trash = nullptr;
  platform::GameObject* trashCanvas = nullptr;
  platform::GameObject* panel = nullptr;
  RazuzoCardManager* cards = nullptr;
  RazuzoChipManager* chips = nullptr;

 private:
  void makeSound() {
    sound = make<RazuzoAudioManager>("sound", [this](RazuzoAudioManager& manager) {
      platform::GameObject& loop = engine.createObject("action", &manager.gameObject());
      dealLoop = &loop.addComponent<platform::AudioSource>();
      manager.source_action = dealLoop;
      manager.dealCard = platform::AudioClip{"deal", 0.5f};
      manager.moveChip = platform::AudioClip{"chip", 0.2f};
      manager.soundActionPrefab = platform::Template{"oneShot", [this](platform::GameObject& root) {
                                                       root.addComponent<platform::AudioSource>();
                                                       ++chipSounds;
                                                     }};
    });
  }

  void makeRound() {
    // Inactive, so that the round engine and the seats wake but never start a round.
    platform::GameObject& holder = engine.createObject("round");
    // Switched off before the components are added, so that they never sit on an active object.
    holder.setActive(false);
    round = &holder.addComponent<RazuzoManager>();
    seats = &holder.addComponent<PlayerManager>();
    // The player id is the index into each list, so the places have to be pushed in id order.
    for (std::size_t id = 0; id < kCardPlaces.size(); ++id) {
      platform::GameObject& card = engine.createObject("posCard" + std::to_string(id));
      card.setPosition(kCardPlaces[id]);
      seats->listPosCard.push_back(&card);
      platform::GameObject& chip = engine.createObject("posChip" + std::to_string(id));
      chip.setPosition(kChipPlaces[id]);
      seats->listPosChip.push_back(&chip);
    }
    // The seat object and its stub are pushed in the same pass, which keeps listPosPlayer and
    // listGamePlayer on the same index.
    for (std::size_t id = 0; id < kSeatPlaces.size(); ++id) {
      platform::GameObject& seat = engine.createObject("seat" + std::to_string(id));
      seat.setPosition(kSeatPlaces[id]);
      seats->listPosPlayer.push_back(&seat);
      seatStubs.push_back(std::make_unique<SeatStub>(seat));
      seats->listGamePlayer.push_back(seatStubs.back().get());
    }
  }
};

}  // namespace razuzo::cards_test
