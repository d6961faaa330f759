#pragma once
// The free-gold offer to a user without gold enough for a round: a popup that offers a
// video's reward, or says that today's free gold is spent and leads back to the lobby.
// While no reward comes, the offer is made again a little after the popup was closed, once
// any video shown for it has ended, so that a video that was not ready, or was closed
// early, never leaves the user at a silent table.

#include <memory>
#include <optional>

namespace platform {
class Engine;
}

namespace razuzo {

class FreeGoldOffer {
 public:
  explicit FreeGoldOffer(platform::Engine& engine) : engine_(engine) {}

  void show();
  // Called now and then for as long as the user cannot play: offers again when it is time.
  void poll();

 private:
  // One showing of the popup. It lives as long as the offer, so a popup closed after the
  // round began (or after the table closed) does nothing.
  struct Showing {
    bool closed = false;
    double closedAt = 0.0;  // real time
  };

  platform::Engine& engine_;
  std::shared_ptr<Showing> showing_ = std::make_shared<Showing>();
  bool firstLook_ = true;
  std::optional<double> overAt_;  // real time the video shown for the offer was over
};

}  // namespace razuzo
