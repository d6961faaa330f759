#pragma once
// What the table prints beside the play: a small card of the house rules in the top left
// corner, and in the bottom left the round's sealed deck (the commitment of its shuffle,
// shown from before the bets) and, once the hands are played, the secret that opens it.

#include <string>

#include "platform/component.h"
#include "platform/text_label.h"

namespace razuzo {

class FeltNotes : public platform::Component {
 public:
  platform::GameObject* rulesCard = nullptr;
  platform::GameObject* seal = nullptr;
  platform::TextLabel* tx_seal = nullptr;
  platform::TextLabel* tx_secret = nullptr;

  FeltNotes() { receiveUpdates(); }
  void update() override;

 private:
  void place();
  int placedFor_[2] = {0, 0};
  std::string lastSecret_;
  bool written_ = false;
  bool writtenOver_ = false;
  std::string writtenSeal_;
};

// Builds both on the table's label canvas.
void buildFeltNotes(platform::GameObject& labels);

}  // namespace razuzo
