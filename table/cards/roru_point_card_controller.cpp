/*
 * Writes a hand's totals into one of two canvases, picked by how many totals arrive, and switches
 * the other off.
 */
#include "table/cards/roru_point_card_controller.h"

namespace razuzo {

std::string RoruPointCardController::pointText(int point) const { return std::to_string(point) + roru_tx_point_card; }

// An empty list, or more than two totals, changes nothing: the label keeps what it last showed.
void RoruPointCardController::viewPointCard(const std::vector<int>& pointCards) {
  if (pointCards.size() == 1) {
    if (canvas1Point) canvas1Point->setActive(true);
    // When a finished hand's {7, 17} is narrowed to {17}, the pair shown before must go.
    if (canvas2Point) canvas2Point->setActive(false);
    if (txViewPoint01_1Point) txViewPoint01_1Point->text = pointText(pointCards[0]);
  } else if (pointCards.size() == 2) {
    if (canvas1Point) canvas1Point->setActive(false);
    if (canvas2Point) canvas2Point->setActive(true);
    if (txViewPoint01_2Point) txViewPoint01_2Point->text = pointText(pointCards[0]);
    if (txViewPoint02_2Point) txViewPoint02_2Point->text = pointText(pointCards[1]);
  }
}

}  // namespace razuzo
