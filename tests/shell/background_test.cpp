// The table's background as the settings panel changes it: the cloth, the deck and every
// card lying face down follow at once; a stored index out of range falls back to the first.
#include <gtest/gtest.h>

#include "content/art_catalogue.h"
#include "platform/image_element.h"
#include "platform/sprite_view.h"
#include "shell/background_manager.h"
#include "table/cards/card_model.h"
#include "table/cards/razuzo_card_manager.h"
#include "tests/support/table_scene_fixture.h"

using namespace razuzo;
using content::Art;

namespace {

// Drives the table through its settings panel and reads back the names of the sprites on show.
// pressPreview makes the change as a user would, while felt, deckTop and holeCard look their
// objects up afresh on each call, so the same call serves before and after a change. holeCard
// needs a dealt round, the other two only an open table.
class TableBackground : public testing_support::TableRoundTest {
 protected:
  std::string felt() { return BackgroundManager::Instance->img_deck_bg->sprite.name; }
  std::string deckTop() {
    return engine.find("table/deck/deck_card_2")->getComponent<platform::SpriteView>()->sprite.name;
  }
  // Seat 5 is the dealer's and child 0 the card lying face down. at() throws when the seat has no
  // stack, so call this only after the deal.
  std::string holeCard() {
    platform::GameObject* stack = RazuzoCardManager::Instance->mapPlayerIdCardStack.at(5);
    return stack->child(0)->getComponent<platform::SpriteView>()->sprite.name;
  }
  void pressPreview(int index) {
    press(engine.find("canvas/setting"));
    runSeconds(1.0);
    press(engine.find("popups/panel_setting/background_" + std::to_string(index)));
  }
};

TEST_F(TableBackground, aNewTableChangesTheClothTheDeckAndTheCardsFaceDownAtOnce) {
  arrange({"5S", "6H"}, {"9C", "7D"});
  open();
  betSmall();
  waitForTurn();
  // Pins the starting back, so the check after the press proves a change from 0 to 2.
  ASSERT_EQ(holeCard(), content::sprite(Art::CardBack, 0).name);
  pressPreview(2);
  EXPECT_EQ(engine.settings().getInt(Const::KEY_BG_SETTING, 0), 2);
  EXPECT_EQ(felt(), content::sprite(Art::Background, 2).name);
  EXPECT_EQ(deckTop(), content::sprite(Art::CardBack, 2).name);
  EXPECT_EQ(holeCard(), content::sprite(Art::CardBack, 2).name) << "the dealer's hole card turns to the new back";
  platform::GameObject* stack = RazuzoCardManager::Instance->mapPlayerIdCardStack.at(0);
  // rfind with position 0 can match only at the start, so a result of 0 means the name begins with
  // the face art's name.
  EXPECT_EQ(stack->child(1)->getComponent<platform::SpriteView>()->sprite.name.rfind(
                content::artEntry(Art::CardFace).name, 0),
            0u)
      << "a face stays a face";
}

TEST_F(TableBackground, aStoredIndexOutOfRangeShowsTheFirstBackAndKeepsTheCloth) {
  engine.settings().setInt(Const::KEY_BG_SETTING, 7);
  open();
  runSeconds(0.1);
  EXPECT_EQ(felt(), content::sprite(Art::Background, 0).name);
  EXPECT_EQ(deckTop(), content::sprite(Art::CardBack, 0).name);
  // -1 and 3 lie just outside the indexes 0 to 2.
  BackgroundManager::Instance->onChangeBg(-1);
  BackgroundManager::Instance->onChangeBg(3);
  EXPECT_EQ(felt(), content::sprite(Art::Background, 0).name) << "an unknown index changes nothing";
}

}  // namespace
