/*
 * Keeps parameters as ints and queues the names of changed ones; update() hands the queue to the
 * clips, then advances them. Setting an equal value queues nothing, but a name's first set queues
 * even zero.
 */
#include "platform/animator.h"

#include <algorithm>

#include "platform/engine.h"

namespace platform {

void Animator::setBool(const std::string& name, bool value) { setInt(name, value ? 1 : 0); }

bool Animator::getBool(std::string_view name) const { return getInt(name) != 0; }

void Animator::setInt(const std::string& name, int value) {
  auto it = std::find_if(values_.begin(), values_.end(), [&name](const auto& entry) { return entry.first == name; });
  if (it == values_.end()) {
    values_.emplace_back(name, value);
  } else {
    if (it->second == value) return;
    it->second = value;
  }
  const auto place = std::lower_bound(changed_.begin(), changed_.end(), name);
  if (place == changed_.end() || *place != name) changed_.insert(place, name);
}

int Animator::getInt(std::string_view name) const {
  for (const auto& [key, value] : values_) {
    if (key == name) return value;
  }
  return 0;
}

double Animator::time() const { return (disabledAt_ >= 0.0 ? disabledAt_ : engine().clock().gameTime()) - stoodStill_; }

void Animator::onDisable() { disabledAt_ = engine().clock().gameTime(); }

void Animator::onEnable() {
  // Disabled at 5 and enabled at 8, this adds 3, so time() resumes where it stopped.
  if (disabledAt_ >= 0.0) stoodStill_ += engine().clock().gameTime() - disabledAt_;
  disabledAt_ = -1.0;
}

double Animator::unseenUntil() const {
  // A parameter change is taken in the next frame: that frame counts.
  if (!changed_.empty() || !clips_) return -std::numeric_limits<double>::infinity();
  // Adding stoodStill_ turns the clips' animator time back into game time.
  return clips_->unseenUntil(*this) + stoodStill_;
}

void Animator::update() {
  if (!clips_) {
    changed_.clear();
    return;
  }
  while (!changed_.empty()) {
    // Taken out before the call, because a clip may set parameters and alter the list; those
    // changes are handled in this same loop.
    const std::string name = std::move(changed_.front());
    changed_.erase(changed_.begin());
    clips_->onParameterChanged(*this, name);
  }
  clips_->advance(*this, engine().clock().deltaTime());
}

}  // namespace platform
