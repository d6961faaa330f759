#pragma once
// The point label beside a hand: one value, or two when an ace can count high.

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/text_label.h"

namespace razuzo {

class RoruPointCardController : public platform::Component {
 public:
  platform::GameObject* canvas1Point = nullptr;
  platform::TextLabel* txViewPoint01_1Point = nullptr;
  platform::GameObject* canvas2Point = nullptr;
  platform::TextLabel* txViewPoint01_2Point = nullptr;
  platform::TextLabel* txViewPoint02_2Point = nullptr;

  void viewPointCard(const std::vector<int>& pointCards);

 private:
  std::string pointText(int point) const;

  const std::string roru_tx_point_card;
};

}  // namespace razuzo
