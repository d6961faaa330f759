#pragma once
// What a seat won or lost at the showdown: an amount that rises into its place and fades
// in as it goes, then stays until the round is cleared. Runs on game time, so it stands
// still while the game is paused.

#include <limits>

#include "platform/component.h"
#include "platform/geometry.h"

namespace platform {
class GameObject;
}

namespace razuzo {

class RisingAmount : public platform::Component {
 public:
  static constexpr float RISE_SECONDS = 0.7f;
  static constexpr float FADE_SECONDS = 0.25f;

  RisingAmount() { receiveUpdates(); }

  // Local positions: where it starts and where it comes to rest.
  platform::Vec3 from{};
  platform::Vec3 to{};
  // The object whose text fades in; its own when none is given.
  platform::GameObject* fades = nullptr;

 protected:
  void start() override;
  void update() override;
  bool animating() const override;
  // Nothing but what is drawn ever changes.
  double unseenUntil() const override { return std::numeric_limits<double>::infinity(); }

 private:
  void show();

  float elapsed_ = 0.0f;
  double begun_ = 0.0;  // game time the rise counts from
};

}  // namespace razuzo
