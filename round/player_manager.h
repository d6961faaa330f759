#pragma once
// The five seats of the table and their records: the only place where a seat's money
// changes. The round writes the user's record with the round in play (UserAccount); a grant
// outside a round is written here.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/geometry.h"
#include "platform/ref.h"
#include "rules/card_utils.h"
#include "rules/user.h"

namespace platform {
class GameObject;
}

namespace razuzo {

class SeatView;

class PlayerManager : public platform::Component, public SeatRoster {
 public:
  static inline platform::Ref<PlayerManager> Instance;

  // Set when the scene is built: index = player id.
  std::vector<SeatView*> listGamePlayer;             // 0 to 4
  std::vector<platform::GameObject*> listPosChip;    // 0 to 5, 5 the dealer
  std::vector<platform::GameObject*> listPosCard;    // 0 to 5
  std::vector<platform::GameObject*> listPosPlayer;  // 0 to 4
  std::map<int, User> mapPlayer;

  User& getUserByPlayerId(int playerId) override;
  void onChangeInfoBot(int playerId) override;
  void startCountAllUser(float time);
  void stopCountDownByPlayerId(int playerId);
  platform::Vec3 getPosPlayerByPlayerId(int playerId) const;
  platform::Vec3 getPosChipByPlayerId(int playerId) const;
  platform::Vec3 getPosCardByPlayerId(int playerId) const;
  std::vector<platform::Vec3> getPosCardAll() const;
  void addMoneyUser(int playerId, std::int64_t moneyAdd);
  std::int64_t subMoneyUser(int playerId, std::int64_t moneySub);
  // Adds to a seat's money as addMoneyUser does, but shows nothing: for the table's last
  // settlement, when the seat views may already be gone.
  void settleMoneyUser(int playerId, std::int64_t moneyAdd);
  // Gold given to the user outside a round (a rewarded video), stored with its ledger entry.
  void grantMoneyUser(std::int64_t amount, const std::string& kind);

 protected:
  void awake() override;
  void start() override;

 private:
  User loadRecord(int playerId);
  // The seat view of a player id, or none when the scene has no view there.
  SeatView* seatView(int playerId) const;
};

}  // namespace razuzo
