#pragma once
// Which of the table's buttons a key presses, in the order to try them: the first that a
// finger could press right now takes the key.

#include <string_view>
#include <vector>

namespace platform {
class Engine;
class GameObject;
}  // namespace platform

namespace razuzo {

std::vector<platform::GameObject*> tableButtonsForKey(platform::Engine& engine, std::string_view key);

}  // namespace razuzo
