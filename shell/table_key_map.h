#pragma once
// Which of the table's buttons a key presses, in the order to try them: the first that a
// finger could press right now takes the key.

#include <array>
#include <string_view>
#include <vector>

namespace platform {
class Engine;
class GameObject;
}  // namespace platform

namespace razuzo {

// The keys of what stands over a scene: a full-screen ad, the notice popup.
struct PopupKeys {
  // A notice's OK, and the close of a rewarded video once its reward is earned.
  static constexpr std::array<const char*, 2> CONFIRM{"return", "space"};
  // An ad's close, at any time, as its cross; a notice's OK, its only way out.
  static constexpr const char* CLOSE = "escape";
};

// The buttons of whatever stands over the scene, topmost first: an ad above everything,
// then the notice popup. Empty for a key none of them takes.
std::vector<platform::GameObject*> popupButtonsForKey(platform::Engine& engine, std::string_view key);

// A notice stands over the scene from the moment it is asked to show until it is closed,
// also while it slides in: the scene's own buttons under it take no key meanwhile.
bool noticeUp(platform::Engine& engine);

std::vector<platform::GameObject*> tableButtonsForKey(platform::Engine& engine, std::string_view key);

}  // namespace razuzo
