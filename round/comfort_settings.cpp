#include "round/comfort_settings.h"

#include "platform/settings_store.h"

namespace razuzo {

namespace {

int known(int speed) { return speed == 2 || speed == 4 ? speed : 1; }

}  // namespace

int ComfortSettings::speed(platform::SettingsStore& store) {
  if (speedOverride) return known(*speedOverride);
  return known(store.getInt(KEY_SPEED, 1));
}

int ComfortSettings::nextSpeed(platform::SettingsStore& store) {
  const int next = known(store.getInt(KEY_SPEED, 1)) == 4 ? 1 : known(store.getInt(KEY_SPEED, 1)) * 2;
  store.setInt(KEY_SPEED, next);
  speedOverride.reset();  // the player's own choice is what counts from now on
  return next;
}

bool ComfortSettings::on(platform::SettingsStore& store, const char* key) { return store.getIntKept(key, 0) == 1; }

bool ComfortSettings::toggle(platform::SettingsStore& store, const char* key) {
  const bool now = !on(store, key);
  store.setInt(key, now ? 1 : 0);
  return now;
}

}  // namespace razuzo
