/*
 * Works out where the parts of the lobby that depend on the screen's shape stand, and moves them
 * when that shape changes. forAspect is pure arithmetic from the aspect; the controller compares
 * aspects each frame and applies a new layout only on a change.
 */
#include "shell/lobby_layout.h"

#include <cmath>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/game_object.h"

namespace razuzo {

LobbyLayout LobbyLayout::forAspect(float aspect) {
  const float halfWidth = platform::Camera::kWorldHeight * aspect * 0.5f;
  const float right = halfWidth - LobbySizes::edgeMargin;
  LobbyLayout layout;
  layout.felt = {halfWidth * 2.0f, platform::Camera::kWorldHeight};
  layout.profile = {-right + LobbySizes::profilePanel.x * 0.5f, LobbySizes::topRowY, 0.0f};
  layout.settingsButton = {right - LobbySizes::settingsButton.x * 0.5f, LobbySizes::topRowY, 0.0f};
  // At 4:3 the half width is 13.33 and right is 12.63; the settings button takes 1.4 and the gap
  // 0.45, leaving 10.78 as this edge and 8.58 as the free gold's centre.
  const float freeGoldRight = right - LobbySizes::settingsButton.x - LobbySizes::topRowGap;
  layout.freeGold = {freeGoldRight - LobbySizes::freeGoldButton.x * 0.5f, LobbySizes::topRowY, 0.0f};
  return layout;
}

void LobbyLayoutController::update() {
  const platform::Camera camera(engine().screenWidth(), engine().screenHeight());
  // The first frame only notes the aspect the scene was built for.
  if (aspect_ == 0.0f) aspect_ = camera.aspect();
  // A resize that keeps the shape, such as 800x600 to 1600x1200, moves nothing.
  if (std::fabs(camera.aspect() - aspect_) < 1e-4f) return;
  aspect_ = camera.aspect();
  relayout(LobbyLayout::forAspect(aspect_));
}

void LobbyLayoutController::relayout(const LobbyLayout& next) {
  if (felt) felt->size = next.felt;
  if (profile) profile->setLocalPosition(next.profile);
  if (freeGold) freeGold->setLocalPosition(next.freeGold);
  if (settingsButton) settingsButton->setLocalPosition(next.settingsButton);
  layout = next;
}

}  // namespace razuzo
