#pragma once
// The settings players set for their own comfort, stored with the others: the table's speed,
// reduced motion, a four-colour deck and large corner indices.

#include <optional>

namespace platform {
class SettingsStore;
}

namespace razuzo {

struct ComfortSettings {
  static constexpr const char* KEY_SPEED = "key_table_speed";              // 1, 2 or 4
  static constexpr const char* KEY_REDUCED_MOTION = "key_reduced_motion";  // 0 or 1
  static constexpr const char* KEY_FOUR_COLOUR = "key_four_colour_deck";   // 0 or 1
  static constexpr const char* KEY_LARGE_INDEX = "key_large_index";        // 0 or 1
  static constexpr int SPEEDS[] = {1, 2, 4};

  // A speed given on the command line, over the stored one, for this run only.
  static inline std::optional<int> speedOverride;

  // The stored speed; anything but 2 or 4 reads as 1.
  static int speed(platform::SettingsStore& store);
  // 1, 2, 4, then 1 again; stored.
  static int nextSpeed(platform::SettingsStore& store);
  static bool on(platform::SettingsStore& store, const char* key);
  static bool toggle(platform::SettingsStore& store, const char* key);

  // Switches toggled in this run: a reader that keeps one reads it again after any toggle.
  static inline int toggles = 0;

  // A switch read once and kept by a reader that asks for it often (every card dealt, every
  // chip flown): read again after a toggle, or when the reader forgets it (a round begins).
  class Kept {
   public:
    explicit Kept(const char* key) : key_(key) {}
    bool on(platform::SettingsStore& store);
    void forget() { readAt_ = -1; }

   private:
    const char* key_;
    bool on_ = false;
    int readAt_ = -1;
  };
};

}  // namespace razuzo
