/*
 * Answers what each comfort setting is from the settings store. The speed goes through one filter,
 * so a damaged value still gives a playable speed. A switch is on when its stored number is 1.
 * Toggling also moves a shared counter, which is how readers that keep a switch learn to read it
 * again.
 */
#include "round/comfort_settings.h"

#include <string>

#include "platform/settings_store.h"

namespace razuzo {

namespace {

int known(int speed) { return speed == 2 || speed == 4 ? speed : 1; }

// The switches' keys as texts made once: they are read for every card dealt and chip flown.
const std::string& keyText(const char* key) {
  static const std::string reducedMotion(ComfortSettings::KEY_REDUCED_MOTION);
  static const std::string fourColour(ComfortSettings::KEY_FOUR_COLOUR);
  static const std::string largeIndex(ComfortSettings::KEY_LARGE_INDEX);
  // Compares addresses, not characters. Any other pointer gets the per-thread copy, which the next
  // such call on that thread overwrites.
  if (key == ComfortSettings::KEY_REDUCED_MOTION) return reducedMotion;
  if (key == ComfortSettings::KEY_FOUR_COLOUR) return fourColour;
  if (key == ComfortSettings::KEY_LARGE_INDEX) return largeIndex;
  thread_local std::string other;
  other = key;
  return other;
}

}  // namespace

int ComfortSettings::speed(platform::SettingsStore& store) {
  if (speedOverride) return known(*speedOverride);
  return known(store.getIntKept(KEY_SPEED, 1));
}

int ComfortSettings::nextSpeed(platform::SettingsStore& store) {
  // Steps from the stored speed, not the override: stored 2 under an override of 1 gives 4.
  const int next = known(store.getInt(KEY_SPEED, 1)) == 4 ? 1 : known(store.getInt(KEY_SPEED, 1)) * 2;
  store.setInt(KEY_SPEED, next);
  speedOverride.reset();  // the player's own choice is what counts from now on
  return next;
}

bool ComfortSettings::on(platform::SettingsStore& store, const char* key) {
  return store.getIntKept(keyText(key), 0) == 1;
}

bool ComfortSettings::toggle(platform::SettingsStore& store, const char* key) {
  const bool now = !on(store, key);
  store.setInt(key, now ? 1 : 0);
  ++toggles;
  return now;
}

bool ComfortSettings::Kept::on(platform::SettingsStore& store) {
  // A forgotten reader holds -1, which a count rising from 0 does not match, so it reads afresh.
  if (readAt_ != toggles) {
    on_ = ComfortSettings::on(store, key_);
    readAt_ = toggles;
  }
  return on_;
}

}  // namespace razuzo
