#include "table/panels/panel_clips.h"

#include <algorithm>
#include <limits>

#include "platform/button.h"
#include "platform/canvas_group.h"
#include "platform/engine.h"
#include "platform/game_object.h"

namespace razuzo {

namespace {

void setButtonsInteractable(platform::GameObject& object, bool interactable) {
  if (auto* button = object.getComponent<platform::Button>()) button->interactable = interactable;
  for (std::size_t index = 0; index < object.childCount(); ++index) {
    setButtonsInteractable(*object.child(index), interactable);
  }
}

}  // namespace

PanelClips::PanelClips(std::string parameter, platform::Vec3 shownPlace, platform::Vec3 hiddenPlace, float seconds)
    : parameter_(std::move(parameter)),
      shownPlace_(shownPlace),
      hiddenPlace_(hiddenPlace),
      seconds_(std::max(seconds, 0.0f)) {}

void PanelClips::snap(platform::GameObject& panel, bool shown) {
  placed_ = true;
  group_ = panel.getComponent<platform::CanvasGroup>();
  progress_ = target_ = shown ? 1.0f : 0.0f;
  place(panel);
  setClickable(panel, shown);
}

void PanelClips::onParameterChanged(platform::Animator& animator, const std::string& name) {
  if (name != parameter_) return;
  platform::GameObject& panel = animator.gameObject();
  // Every panel rests hidden until it is first asked to show.
  if (!placed_) snap(panel, false);
  const bool shown = animator.getBool(parameter_);
  target_ = shown ? 1.0f : 0.0f;
  // Buttons take presses from the moment the panel starts to come in and none from the
  // moment it starts to go, so that a panel on its way out never places a second bet.
  setClickable(panel, shown);
  animator.setBusy(progress_ != target_);
  // From where it stands, from the start of the frame that takes the change: set from the
  // clock alone, so that it shows the same whichever frames ran before.
  from_ = progress_;
  begun_ = animator.time() - static_cast<double>(animator.engine().clock().deltaTime());
}

double PanelClips::unseenUntil(const platform::Animator& /*animator*/) const {
  return std::numeric_limits<double>::infinity();
}

void PanelClips::advance(platform::Animator& animator, float /*gameDelta*/) {
  if (!placed_) {
    snap(animator.gameObject(), false);
    animator.setBusy(false);
  }
  if (progress_ == target_) return;
  const float slid =
      seconds_ > 0.0f ? static_cast<float>((animator.time() - begun_) / static_cast<double>(seconds_)) : 1.0f;
  progress_ = target_ > from_ ? std::min(target_, from_ + slid) : std::max(target_, from_ - slid);
  place(animator.gameObject());
  animator.setBusy(progress_ != target_);
}

void PanelClips::relocate(platform::GameObject& panel, platform::Vec3 shownPlace, platform::Vec3 hiddenPlace) {
  shownPlace_ = shownPlace;
  hiddenPlace_ = hiddenPlace;
  if (placed_) place(panel);
}

void PanelClips::place(platform::GameObject& panel) {
  const float eased = curve_.evaluate(progress_);
  // At rest the panel stands exactly on its place, not on a sum that missed it by a bit.
  if (progress_ >= 1.0f) {
    panel.setLocalPosition(shownPlace_);
  } else if (progress_ <= 0.0f) {
    panel.setLocalPosition(hiddenPlace_);
  } else {
    panel.setLocalPosition(hiddenPlace_ + (shownPlace_ - hiddenPlace_) * eased);
  }
  if (group_) group_->alpha = eased;
}

void PanelClips::setClickable(platform::GameObject& panel, bool clickable) {
  if (group_) group_->blocksInput = clickable;
  setButtonsInteractable(panel, clickable);
}

std::unique_ptr<PanelClips> makeSlideClips(std::string parameter, platform::Vec3 shownPlace,
                                           platform::Vec3 hiddenPlace) {
  return std::make_unique<PanelClips>(std::move(parameter), shownPlace, hiddenPlace);
}

}  // namespace razuzo
