#include "round/comfort_settings.h"

#include <gtest/gtest.h>

#include "platform/memory_settings_store.h"

namespace razuzo {
namespace {

TEST(ComfortSettings, theSpeedGoesRoundOneTwoFourAndAnythingElseReadsAsOne) {
  platform::MemorySettingsStore store;
  EXPECT_EQ(ComfortSettings::speed(store), 1);
  EXPECT_EQ(ComfortSettings::nextSpeed(store), 2);
  EXPECT_EQ(ComfortSettings::nextSpeed(store), 4);
  EXPECT_EQ(store.getInt(ComfortSettings::KEY_SPEED, 0), 4) << "stored with the other settings";
  EXPECT_EQ(ComfortSettings::nextSpeed(store), 1);
  for (int odd : {3, 0, -4, 8}) {
    store.setInt(ComfortSettings::KEY_SPEED, odd);
    EXPECT_EQ(ComfortSettings::speed(store), 1) << odd;
  }
  ComfortSettings::speedOverride = 4;
  EXPECT_EQ(ComfortSettings::speed(store), 4) << "a run's own speed";
  ComfortSettings::nextSpeed(store);
  EXPECT_FALSE(ComfortSettings::speedOverride) << "the player's choice replaces it";
  EXPECT_EQ(ComfortSettings::speed(store), 2);
}

TEST(ComfortSettings, theLooksAreSwitchesOffUntilTurnedOn) {
  platform::MemorySettingsStore store;
  for (const char* key : {ComfortSettings::KEY_FOUR_COLOUR, ComfortSettings::KEY_LARGE_INDEX}) {
    EXPECT_FALSE(ComfortSettings::on(store, key));
    EXPECT_TRUE(ComfortSettings::toggle(store, key));
    EXPECT_EQ(store.getInt(key, 0), 1);
    EXPECT_FALSE(ComfortSettings::toggle(store, key));
  }
}

// A switch kept by a reader that asks for it at every card: a toggle shows at once, a value
// written behind the switches' back when the reader reads it again.
TEST(ComfortSettings, aKeptSwitchFollowsEveryToggleAndIsReadAgainWhenForgotten) {
  platform::MemorySettingsStore store;
  ComfortSettings::Kept kept(ComfortSettings::KEY_REDUCED_MOTION);
  EXPECT_FALSE(kept.on(store));
  store.setInt(ComfortSettings::KEY_REDUCED_MOTION, 1);
  EXPECT_FALSE(kept.on(store)) << "kept";
  kept.forget();
  EXPECT_TRUE(kept.on(store));
  EXPECT_FALSE(ComfortSettings::toggle(store, ComfortSettings::KEY_REDUCED_MOTION));
  EXPECT_FALSE(kept.on(store));
  // Any switch's toggle: the kept one is read again, and is as it was.
  ComfortSettings::toggle(store, ComfortSettings::KEY_FOUR_COLOUR);
  EXPECT_FALSE(kept.on(store));
  EXPECT_TRUE(ComfortSettings::toggle(store, ComfortSettings::KEY_REDUCED_MOTION));
  EXPECT_TRUE(kept.on(store));
}

}  // namespace
}  // namespace razuzo
