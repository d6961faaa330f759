#pragma once
// Lays the table out again when the screen's aspect changes: the places, the seats, the
// panels and the cloth move to the new layout, and the cards, points, chips and labels of
// the round in play move with their hand's group.

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/image_element.h"
#include "platform/letterbox.h"
#include "table/controller/table_layout.h"
#include "table/controller/table_wiring.h"

namespace razuzo {

class TableLayoutController : public platform::Component {
 public:
  TableLayoutController() { receiveUpdates(); }

  TableLayout layout;  // the layout the table stands in now
  platform::ImageElement* background = nullptr;
  // Shows the edge of the cloth in play beyond the view.
  platform::Letterbox* letterbox = nullptr;
  TableParts places;
  std::vector<platform::GameObject*> seatObjects;
  platform::GameObject* deck = nullptr;
  platform::GameObject* settingsButton = nullptr;

  void relayout(const TableLayout& next);

 protected:
  void update() override;

 private:
  float aspect_ = 0.0f;
  std::string edgeFor_;  // the cloth the letterbox's edge was chosen for
};

}  // namespace razuzo
