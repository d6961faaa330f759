#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sprite_view.h"
#include "platform/task.h"
#include "rules/const.h"
#include "tests/table/view_fixture_cards.h"

namespace razuzo::cards_test {
namespace {

using platform::GameObject;

// The table of the card and chip tests, made once for a run of its own.
struct Table : TableViewsFixture {
  void TestBody() override {}
  using TableViewsFixture::cards;
  using TableViewsFixture::chips;
  using TableViewsFixture::deal;
  using TableViewsFixture::engine;
  using TableViewsFixture::round;
};

// Everything a picture of the scene would show, exactly: each object's place, scale and
// sprite, in tree order.
void describe(const GameObject& object, std::ostringstream& out) {
  const platform::Vec3 at = object.position();
  const platform::Vec3 scale = object.localScale();
  out << object.name() << (object.activeInHierarchy() ? "" : " off") << " " << at.x << " " << at.y << " " << at.z
      << " x" << scale.x << " " << scale.y;
  if (const auto* sprite = object.getComponent<platform::SpriteView>()) {
    out << " " << sprite->sprite.name << (sprite->enabled() ? "" : " hidden") << " layer " << sprite->layer;
  }
  out << "\n";
  for (const GameObject* child : object.children()) describe(*child, out);
}

std::string picture(const platform::Engine& engine) {
  std::ostringstream out;
  out.precision(9);  // a float's every bit
  for (const GameObject* root : engine.roots()) describe(*root, out);
  return out.str();
}

// A deal, a drawn card, a bet's chips and a win's chips, each begun at its moment of game
// time; the pictures of the frames run, by frame number.
platform::Task script(Table& table) {
  table.cards->speedMove = 2.0f;  // as the table scene sets it
  table.deal();
  co_await platform::waitGameSeconds(3.0);
  Hand hand = dealtHands().at(0);
  hand[2] = Card::fromString("5H");
  table.round->mapUserCards[0] = hand;
  table.cards->animationOneMoreCard(hand, 0, {17}, Const::TYPE_CARD_NORMAL);
  co_await platform::waitGameSeconds(0.3);
  table.chips->onDrawMoneyBet(3, 2'500, kSeatPlaces[3], kChipPlaces[3], false);
  co_await platform::waitGameSeconds(0.7);
  for (int id = 0; id < 5; ++id) {
    GameObject* stack = table.chips->onCreateAndChip(1'600, kChipPlaces[5]);
    table.chips->onMoveChipRandomDes(*stack, kChipPlaces[static_cast<std::size_t>(id)]);
  }
}

std::map<std::uint64_t, std::string> play(bool passUnseenFrames, std::uint64_t& framesRun) {
  Table table;
  platform::Engine& engine = table.engine;
  engine.frame();
  GameObject& holder = engine.createObject("script");
  platform::TaskRef running = table.cards->startTask(script(table));
  std::map<std::uint64_t, std::string> pictures;
  framesRun = 0;
  while (engine.clock().gameTime() < 8.0) {
    if (passUnseenFrames) engine.passQuietFrames(8.0);
    engine.frame();
    ++framesRun;
    pictures[engine.clock().frameCount()] = picture(engine);
  }
  engine.destroy(holder);
  return pictures;
}

// Flights, layouts and their ends, jumped over while nobody sees them: every frame that runs
// shows exactly what it showed frame by frame, the ends (a card landing, a layout showing the
// faces, a sound) included, and most frames are not run at all.
TEST(UnseenFrames, passingThemShowsInEveryFrameRunWhatFrameByFrameShowed) {
  std::uint64_t allFrames = 0;
  std::uint64_t framesRun = 0;
  const auto everyFrame = play(false, allFrames);
  const auto passing = play(true, framesRun);
  ASSERT_FALSE(passing.empty());
  for (const auto& [frame, shown] : passing) {
    ASSERT_TRUE(everyFrame.contains(frame)) << frame;
    EXPECT_EQ(shown, everyFrame.at(frame)) << "frame " << frame;
  }
  EXPECT_EQ(passing.rbegin()->second, everyFrame.rbegin()->second) << "the end";
  EXPECT_LT(framesRun * 3, allFrames) << "frames nobody sees were run";
}

}  // namespace
}  // namespace razuzo::cards_test
