#include "platform/animator.h"

#include "platform/engine.h"

namespace platform {

void Animator::setBool(const std::string& name, bool value) { setInt(name, value ? 1 : 0); }

bool Animator::getBool(std::string_view name) const { return getInt(name) != 0; }

void Animator::setInt(const std::string& name, int value) {
  auto [it, inserted] = values_.try_emplace(name, value);
  if (!inserted) {
    if (it->second == value) return;
    it->second = value;
  }
  changed_.insert(name);
}

int Animator::getInt(std::string_view name) const {
  auto it = values_.find(name);
  return it == values_.end() ? 0 : it->second;
}

void Animator::update() {
  if (!clips_) {
    changed_.clear();
    return;
  }
  while (!changed_.empty()) {
    const std::string name = *changed_.begin();
    changed_.erase(changed_.begin());
    clips_->onParameterChanged(*this, name);
  }
  clips_->advance(*this, engine().clock().deltaTime());
}

}  // namespace platform
