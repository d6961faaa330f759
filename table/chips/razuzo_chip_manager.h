#pragma once
// table/chips/: the money on the table. The chip manager turns bets, insurances and
// payouts into flying piles of chips; a chip controller is one chip, and a bet label shows
// a staked amount in short form.
//
// Turns every amount that changes hands into a pile of chips that flies across the table,
// with a short amount label beside each bet and insurance.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/component.h"
#include "platform/engine.h"
#include "platform/geometry.h"
#include "platform/ref.h"
#include "platform/task.h"
#include "round/comfort_settings.h"
#include "round/round_views.h"
#include "table/chips/chip_templates.h"

namespace razuzo {

class ChipController;
class RoruMoneyBetViewController;

class RazuzoChipManager : public platform::Component, public ChipSettlementView {
 public:
  static inline platform::Ref<RazuzoChipManager> Instance;

  platform::Template chipPrefab;
  platform::Template txMoneyViewPrefab;
  platform::GameObject* panelTextMoneyParent = nullptr;
  float deltaPosChip = 0.3f;
  float deltaTimeChip = 0.1f;
  float speedChip = 2.0f;
  platform::Vec3 scaleChip{kChipScale, kChipScale, 1.0f};
  int maxChipColum = 10;
  // The most chips one stack is made of, whatever the amount: the largest ones of its
  // breakdown. The label still shows the whole amount; a rich seat's gold must not become
  // millions of scene objects.
  static constexpr std::size_t MAX_CHIPS_PER_STACK = 40;
  std::map<int, platform::GameObject*> mapPlayerChipBet;
  std::map<int, platform::GameObject*> mapPlayerViewBet;
  std::map<int, platform::GameObject*> mapPlayerChipInsurance;
  std::map<int, platform::GameObject*> mapPlayerViewInsurance;
  std::vector<platform::GameObject*> listChipTrash;

  void onDrawMoneyBet(int playerId, std::int64_t moneyBet, platform::Vec3 posCreate, platform::Vec3 posDes,
                      bool isInsurance);
  void onDrawMoneyBetDouble(int playerId, std::int64_t moneyBet, platform::Vec3 posCreate, platform::Vec3 posDes);
  void onPayUserWin(int playerId, std::int64_t moneyPayWin) override;
  void onPayUserLose(int playerId, std::int64_t moneyPayLose, bool isInsurance) override;
  void onPayEndBetChip(int playerId, bool isInsurance) override;
  void Reset();
  // Whether chips land without flying: read for each round, and again when the player switches it.
  bool reducedMotion() { return reducedMotion_.on(engine().settings()); }

  platform::GameObject* onCreateAndChip(std::int64_t money, platform::Vec3 posCreate);
  void processLocalPosChip(platform::GameObject& chipParent);
  void onMoveChip(platform::GameObject& chipParent, platform::Vec3 posDes);
  void onMoveChipRandomDes(platform::GameObject& chipParent, platform::Vec3 posDes);
  std::vector<std::vector<int>> getListIndexMusty(std::int64_t money) const;

 protected:
  void awake() override;

 private:
  platform::Task moveListChip(std::vector<platform::Ref<platform::GameObject>> listChip, platform::Vec3 posDes);
  platform::Task moveListChipRandomDes(std::vector<platform::Ref<platform::GameObject>> listChip,
                                       platform::Vec3 posDes);
  // A bet label under panelTextMoneyParent, keeping its local placement, at unit scale.
  platform::GameObject& makeBetLabel();
  // A settled bet's or insurance's label, once its chips fly off.
  void hideLabel(int playerId, bool isInsurance);

  ComfortSettings::Kept reducedMotion_{ComfortSettings::KEY_REDUCED_MOTION};
};

}  // namespace razuzo
