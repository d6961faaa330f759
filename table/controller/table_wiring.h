#pragma once
// One wiring of the table's managers: the scene builder and the tests' partial tables both
// make them here, with their templates and tuning, so that a test table is wired as the
// real one is.

#include <vector>

namespace platform {
class GameObject;
}

namespace razuzo {

class BotController;
class BtMoneyBetController;
class BtUserActionController;
class PlayerManager;
class PopupNoticeController;
class RazuzoAnimationManager;
class RazuzoCardManager;
class RazuzoChipManager;
class RazuzoGameState;
class RazuzoManager;
class SeatView;

// The scene objects the managers work on, made and placed by the caller.
struct TableParts {
  std::vector<SeatView*> seats;  // by player id 0 to 4
  std::vector<platform::GameObject*> chipPlaces, cardPlaces, seatPlaces;
  platform::GameObject* trash = nullptr;        // parent of the card stacks
  platform::GameObject* trashCanvas = nullptr;  // parent of markers and effects
  platform::GameObject* moneyLabels = nullptr;  // parent of the bet labels
  platform::GameObject* betPanel = nullptr;     // placed where the quick bets show
  platform::GameObject* actionPanel = nullptr;
  platform::GameObject* popup = nullptr;
  bool cardAndChipViews = true;  // without them the controller's calls to them are skipped
  bool bots = true;              // without a bot controller the bots never act
};

struct TableManagers {
  PlayerManager* players = nullptr;
  RazuzoManager* round = nullptr;
  BotController* bots = nullptr;
  RazuzoCardManager* cards = nullptr;
  RazuzoChipManager* chips = nullptr;
  RazuzoAnimationManager* effects = nullptr;
  RazuzoGameState* controller = nullptr;
  BtMoneyBetController* bets = nullptr;
  BtUserActionController* actions = nullptr;
  PopupNoticeController* popup = nullptr;
};

// Adds the managers to `managers` and builds the two button panels and the popup.
TableManagers wireTableManagers(platform::GameObject& managers, const TableParts& parts);

}  // namespace razuzo
