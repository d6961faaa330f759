#pragma once
// table/panels/: what the user presses and reads. The templates build the quick-bet and
// action panels and the notice popup; their controllers place bets, send actions and show
// messages, and the clips slide the panels in and out.
//
// The table's button panels, notice popup, result effects and sound objects, as a scene
// editor would make them. Each builder is given the panel's object already placed where
// the panel shows; a panel starts hidden.

#include <string>

#include "content/art_catalogue.h"
#include "platform/engine.h"
#include "table/controller/table_layout.h"

namespace platform {
class GameObject;
}

namespace razuzo {

class BtMoneyBetController;
class BtUserActionController;
class PopupNoticeController;
class RazuzoAudioManager;
class RazuzoGameState;

// bt_money_small, bt_money_normal, bt_money_big and bt_money_all, pressing onClickBtBet(0..3);
// slides on "isShow".
BtMoneyBetController& buildMoneyBetPanel(platform::GameObject& panel);

// bt_Hit, bt_Stand, bt_Double and bt_Insurance, pressing the controller's four handlers;
// slides on "isShow".
BtUserActionController& buildActionPanel(platform::GameObject& panel, RazuzoGameState& controller);

// The key cap of the notice's OK, wide enough for "Enter".
inline constexpr platform::Vec2 kNoticeKeyCap{1.35f, TableSizes::keyCap.y};
// A key cap for one of the table's buttons, astride its top left corner as on the action
// buttons; a word needs a wider cap than a letter. A button of another size than the
// table's gives its own.
void addKeyCap(platform::GameObject& button, const std::string& text, float capWidth = TableSizes::keyCap.x,
               platform::Vec2 buttonSize = TableSizes::button);

// A message and a close button, its key on a cap; slides on "isshow".
PopupNoticeController& buildNoticePopup(platform::GameObject& popup);

// the win, lose or draw picture as an image element.
platform::Template makeResultEffectTemplate(content::Art effect);

// One object with an audio source, made for each one-shot sound.
platform::Template makeSoundActionTemplate();

// The sound manager with its background music (looped, playing from creation), its
// dealing source and its clips. The manager keeps its object alive across scenes and does
// not look for an earlier one, so a scene that is entered more than once builds it only
// while RazuzoAudioManager::Instance is absent.
RazuzoAudioManager& buildAudioManager(platform::GameObject& root);

}  // namespace razuzo
