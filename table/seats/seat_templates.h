#pragma once
// The seat's scene objects, as a scene editor would lay them out: the money label on the
// path the seat view looks up by name, the avatar, the name and the countdown ring.

namespace platform {
class GameObject;
}

namespace razuzo {

// The portraits the user chooses from (avatar 0 to 4); the bots' faces come after them.
inline constexpr int kUserPortraits = 5;

// Builds the children of a seat object placed at its seat and adds its PlayerController.
//   seat
//     info                      (first child)
//       panel_player_money
//         tx_player_money       TextLabel: the record's money and every count
//       tx_playerName           TextLabel
//     img_avatar                ImageElement
//     sliderStroke              Slider from 0, the countdown ring
// Seat 0 offers the user's portraits; a bot's seat (1 to 4) shows its own face first.
void buildSeat(platform::GameObject& seat, int playerId = 0);

}  // namespace razuzo
