#pragma once
// Which buttons under an object were clicked, by their path below it: each button still does
// what it did, and is written down first.

#include <string>
#include <utility>
#include <vector>

#include "platform/button.h"
#include "platform/game_object.h"

namespace testing_support {

class ButtonPresses {
 public:
  explicit ButtonPresses(platform::GameObject& root) { wrap(root, ""); }
  ButtonPresses(const ButtonPresses&) = delete;
  ButtonPresses& operator=(const ButtonPresses&) = delete;

  // The buttons clicked since the last call, in order.
  std::vector<std::string> take() { return std::exchange(clicked_, {}); }

 private:
  void wrap(platform::GameObject& object, const std::string& path) {
    if (auto* button = object.getComponent<platform::Button>()) {
      button->onClick = [this, path, original = std::move(button->onClick)] {
        clicked_.push_back(path);
        if (original) original();
      };
    }
    for (std::size_t i = 0; i < object.childCount(); ++i) {
      platform::GameObject& child = *object.child(i);
      wrap(child, path.empty() ? child.name() : path + "/" + child.name());
    }
  }

  std::vector<std::string> clicked_;
};

}  // namespace testing_support
