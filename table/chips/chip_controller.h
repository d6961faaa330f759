#pragma once
// One chip: shows the face of its denomination and flies to a destination.

#include <functional>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/easing_curve.h"
#include "platform/geometry.h"
#include "platform/sprite.h"
#include "platform/sprite_view.h"
#include "platform/task.h"

namespace razuzo {

class ChipController : public platform::Component {
 public:
  struct EventArgs {};
  using MoveChipDoneHandler = std::function<void(ChipController& sender, const EventArgs& args)>;

  // Handlers of a chip's flight start and end, each told which chip sent it.
  class MoveChipDoneEvent {
   public:
    // Returns the id that unsubscribes the handler.
    int subscribe(MoveChipDoneHandler handler);
    void unsubscribe(int id);
    bool hasHandlers() const { return !handlers_.empty(); }
    void raise(ChipController& sender) const;

   private:
    std::vector<std::pair<int, MoveChipDoneHandler>> handlers_;
    int nextId_ = 1;
  };

  // World units per 1/60 s of flight at easing 1, not per frame; the chip template sets it.
  float move_speed = 0.0f;
  platform::EasingCurve scaleCurve;
  std::vector<platform::Sprite> listSprite;  // by denomination index 0 to 14
  platform::Sprite spriteAllIn;
  int indexView = 0;
  platform::SpriteView* spriteRender = nullptr;
  bool isMove = false;
  MoveChipDoneEvent MoveChipDone;

  void ToggleFace();
  void setSortingLayout(int index);
  void moveToDes(platform::Vec3 posDes);
  void moveToDesNotDelta(platform::Vec3 posDes);
  void moveToDesNotDelta(platform::Vec3 posDes, float speedChip);
  void moveToDesRaiseNotDelta(platform::Vec3 posDes);
  // posIn moved by a random tenth in -0.5..0.4 on x and y, with z 0.
  platform::Vec3 getPosDelta(platform::Vec3 posIn);

 protected:
  void awake() override;

 private:
  platform::Task onMove(platform::Vec3 posDes);
  platform::Task onMoveRaise(platform::Vec3 posDes);
  platform::Task fly(platform::Vec3 posDes, bool raisesEvents);
  void startFlight(platform::Task flight, const char* name);
  void fetchSpriteView();

  platform::TaskRef flight_;
};

}  // namespace razuzo
