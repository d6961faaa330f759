#pragma once
// table/effects/: what the table does for show. The animation manager plays the win, lose
// and draw effects over the seats; the result effect animation is one such entrance; the
// audio manager plays the table's music and sounds.
//
// The win, lose and draw effects over the seats, and the table's notice popup.

#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/engine.h"
#include "platform/ref.h"
#include "round/round_views.h"

namespace razuzo {

class RazuzoAnimationManager : public platform::Component, public RoundEffectsView {
 public:
  static inline platform::Ref<RazuzoAnimationManager> Instance;

  platform::Template winPrefab;
  platform::Template losePrefab;
  platform::Template drawPrefab;
  platform::GameObject* trashCanvas = nullptr;
  platform::GameObject* popupNotice = nullptr;
  std::vector<platform::GameObject*> listObjectAni;

  void startAniWin(platform::Vec3 posShow, platform::Vec3 scaleDes) override;
  void startAniLose(platform::Vec3 posShow, platform::Vec3 scaleDes) override;
  void startAniDraw(platform::Vec3 posShow, platform::Vec3 scaleDes) override;
  void onShowPopupAdReward(std::function<void()> actionCallBack, const std::string& msg) override;
  void Reset() override;
  // A bot's amount rises above its seat; the user's comes up into their result stamp.
  void showSeatResult(int playerId, platform::Vec3 posShow, std::int64_t net) override;

 protected:
  void awake() override;

 private:
  void startEffect(const platform::Template& effect, platform::Vec3 posShow, platform::Vec3 scaleDes);

  // The same effects as listObjectAni, held so that one already destroyed elsewhere (with
  // its parent, say) is passed over by Reset instead of reached through a stale pointer.
  std::vector<platform::Ref<platform::GameObject>> effectRefs;
};

}  // namespace razuzo
