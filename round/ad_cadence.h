#pragma once
// How often an interstitial comes between rounds, and the table's wait under it. Every
// ended round is counted; once enough have gone by without one, a user with more gold than
// the minimum bet is shown an interstitial, under which the table stands still. An
// advertisement that closes at once must not leave the game frozen, nor one whose close
// never comes: once the network no longer shows it, the table waits a while for the close
// and then goes on as if it had come.

#include <cstdint>
#include <optional>

namespace platform {
class Component;
}

namespace razuzo {

class AdCadence {
 public:
  explicit AdCadence(platform::Component& owner) : owner_(owner) {}

  bool showing() const { return showing_; }
  int roundsWithoutAd() const { return roundsWithoutAd_; }

  // A round has ended. Shows an interstitial when one is due; true when the table is to
  // wait for its close. userMoney: none when there are no seats.
  bool roundEnded(std::optional<std::int64_t> userMoney, std::int64_t moneyReq);
  // For the task that waits under the ad, once a frame: false once the close has come or
  // has been given up on.
  bool waitingForClose();
  // The close was heard.
  void closed();
  // The table goes without waiting for the close.
  void abandon();

 private:
  // Back to time scale 1, unless the settings panel holds the table paused.
  void resumeTime();

  platform::Component& owner_;
  bool showing_ = false;
  int roundsWithoutAd_ = 0;
  double lastSeen_ = 0.0;  // real time the network last showed the ad
};

}  // namespace razuzo
