/*
 * Marks a seat with an optional glow and a badge of seconds. addTurnMarks creates both hidden and
 * gives a CountdownBadge pointers to the badge, its label and the ring's slider. From then on
 * update reads the slider whenever it runs, so nothing has to tell the badge that a countdown
 * began or ended; the glow is left to the caller.
 */
#include "table/seats/seat_turn_marks.h"

#include <cmath>
#include <string>

#include "content/art_catalogue.h"
#include "platform/drawable.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/image_element.h"
#include "platform/slider.h"
#include "platform/text_label.h"
#include "table/controller/table_layout.h"

namespace razuzo {

namespace {
// At the ring's lower right, clear of the name above and the money below.
constexpr platform::Vec3 kBadgePlace{1.1f, -0.75f, 0.0f};
constexpr platform::Vec2 kBadgeSize{0.62f, 0.5f};
constexpr platform::Vec2 kGlowSize{2.8f, 2.8f};
}  // namespace

void CountdownBadge::update() {
  if (!badge) return;
  // Whole seconds left, as a player counts them: 6 at the start, 1 in the last second.
  const bool running = ring && ring->value > 0.0f;
  badge->setActive(running);
  if (!running || !seconds) return;
  // Rounding up gives 6 for 5.2 and 1 for 0.3; the value is above 0 here, so the badge never shows
  // 0.
  const int left = static_cast<int>(std::ceil(ring->value));
  // The text is rewritten only when the whole second changes, not on every update.
  if (left == shownSeconds_ && !seconds->text.empty()) return;
  shownSeconds_ = left;
  seconds->text = std::to_string(left);
}

platform::GameObject* addTurnMarks(platform::GameObject& seat, bool glow) {
  platform::Engine& engine = seat.engine();
  platform::GameObject* halo = nullptr;
  if (glow) {
    halo = &engine.createObject("turn_glow", &seat);
    auto& image = halo->addComponent<platform::ImageElement>();
    image.sprite = content::sprite(content::Art::TurnGlow);
    image.size = kGlowSize;
    image.sortingOrder = -1;  // behind the avatar
    halo->setActive(false);
  }
  platform::GameObject& badge = engine.createObject("countdown_badge", &seat);
  badge.setLocalPosition(kBadgePlace);
  auto& back = badge.addComponent<platform::ImageElement>();
  back.sprite = content::sprite(content::Art::PanelPoint);
  back.size = kBadgeSize;
  back.sortingOrder = 2;
  platform::GameObject& text = engine.createObject("tx_seconds", &badge);
  auto& seconds = text.addComponent<platform::TextLabel>();
  seconds.size = kBadgeSize;
  seconds.fontSize = 0.42f;  // 12 px lines at 800x600
  seconds.bold = true;
  seconds.sortingOrder = 3;
  auto& counter = seat.addComponent<CountdownBadge>();
  // The ring is found by name, so buildSeat must have run first; with no ring the pointer is null
  // and the badge stays hidden.
  platform::GameObject* ring = seat.findChild("sliderStroke");
  counter.ring = ring ? ring->getComponent<platform::Slider>() : nullptr;
  counter.badge = &badge;
  counter.seconds = &seconds;
  badge.setActive(false);
  return halo;
}

}  // namespace razuzo
