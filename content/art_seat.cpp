/*
 * Draws what surrounds a player's seat: the portrait, the countdown ring, the turn glow and the
 * money panel. A portrait is built from a row of the people table, back to front inside a round
 * clip, by helpers that share a head centre and a head radius. Their offsets are multiples of that
 * radius, so a portrait scales as a whole with its canvas. The other three pictures are
 * independent shapes filled with gradients.
 */
#include "content/art_seat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/paint/art_paint.h"

namespace razuzo::content {

using namespace platform::paint;

namespace {

enum class Hair { Short, Long, Bun, Bald, Curly };

// Each value is a separate bit, so a person can wear several things at once: kGlasses | kEarrings
// is 17, and extras tests each bit on its own.
enum Extra : unsigned { kNone = 0, kGlasses = 1, kCap = 2, kMoustache = 4, kShades = 8, kEarrings = 16 };

// The rows are filled by position, so the order of these fields matters. The hair colour also
// serves the eyebrows, beard and moustache.
struct Person {
  std::uint32_t backdrop;
  std::uint32_t skin;
  std::uint32_t hair;
  std::uint32_t shirt;
  Hair style;
  // Also switches the mouth to a pale colour in face.
  bool beard;
  unsigned extras = kNone;
};

// The user's five portraits first, then one face for each of the four bots.
constexpr std::array<Person, kAvatarKinds> kPeople = {{
    {0x8FC7E8, 0xF2C9A0, 0x3B2416, 0x2E6FC0, Hair::Short, false},
    {0xF3C3C8, 0xE8B48A, 0xB5542A, 0x2FA36B, Hair::Long, false},
    {0xC9E6B4, 0xA8704A, 0x1A1110, 0xE0922C, Hair::Curly, false},
    {0xE6D3F0, 0xF5D2B6, 0x7A7A7A, 0x7A3EA8, Hair::Bald, true},
    {0xF7E2A6, 0xD9A57C, 0x141414, 0xC8343C, Hair::Bun, false},
    {0x7FD1C4, 0xF0C8A8, 0x241410, 0x1F5F7A, Hair::Long, false, kGlasses | kEarrings},
    {0xF2B380, 0xC68A5E, 0x3A2414, 0x3C4A5E, Hair::Short, false, kCap | kMoustache},
    {0xF4C6E0, 0xF6D8C4, 0xC9C9C9, 0x8E2A4E, Hair::Bun, false, kGlasses},
    {0xB8D88A, 0xE9BE94, 0xC0501E, 0x2A2A2A, Hair::Curly, false, kShades},
}};

// What a face wears over it: glasses, a cap, a moustache, earrings.
void extras(cairo_t* cr, const Person& p, double cx, double cy, double head) {
  const Rgb ink = hexColour(0x1E1E22);
  if (p.extras & kEarrings) {
    for (double side : {-1.0, 1.0}) circle(cr, cx + side * head * 1.0, cy + head * 0.34, head * 0.08);
    setColour(cr, hexColour(0xE8C24A));
    cairo_fill(cr);
  }
  if (p.extras & (kGlasses | kShades)) {
    const bool shades = (p.extras & kShades) != 0;
    for (double side : {-1.0, 1.0}) {
      // Each dark lens is 0.5 heads wide and starts 0.25 left of the eye's centre, so it sits
      // centred on the eye.
      if (shades) {
        roundedRect(cr, cx + side * head * 0.36 - head * 0.25, cy - head * 0.14, head * 0.5, head * 0.3, head * 0.1);
      } else {
        circle(cr, cx + side * head * 0.36, cy + head * 0.02, head * 0.22);
      }
    }
    if (shades) {
      setColour(cr, hexColour(0x15151A));
      // The lens outlines stay in the path for the rim stroked next. Clear glasses skip the fill,
      // which leaves the eyes visible.
      cairo_fill_preserve(cr);
    }
    setColour(cr, ink);
    cairo_set_line_width(cr, head * 0.07);
    cairo_stroke(cr);
    // The bridge ends at 0.14 heads from the middle, where the round lenses begin: 0.36 - 0.22.
    cairo_move_to(cr, cx - head * 0.14, cy);
    cairo_line_to(cr, cx + head * 0.14, cy);
    cairo_stroke(cr);
  }
  if (p.extras & kMoustache) {
    // One closed outline: over the top from the left tip to the right, then back underneath,
    // thickest below the nose and pointed at both ends.
    cairo_move_to(cr, cx - head * 0.36, cy + head * 0.3);
    cairo_curve_to(cr, cx - head * 0.2, cy + head * 0.14, cx - head * 0.05, cy + head * 0.16, cx, cy + head * 0.22);
    cairo_curve_to(cr, cx + head * 0.05, cy + head * 0.16, cx + head * 0.2, cy + head * 0.14, cx + head * 0.36,
                   cy + head * 0.3);
    cairo_curve_to(cr, cx + head * 0.2, cy + head * 0.27, cx + head * 0.05, cy + head * 0.3, cx, cy + head * 0.28);
    cairo_curve_to(cr, cx - head * 0.05, cy + head * 0.3, cx - head * 0.2, cy + head * 0.27, cx - head * 0.36,
                   cy + head * 0.3);
    cairo_close_path(cr);
    setColour(cr, hexColour(p.hair));
    cairo_fill(cr);
  }
  if (p.extras & kCap) {
    // A cap's crown over the hair and its peak to one side.
    cairo_new_sub_path(cr);
    // With y growing downwards, the angles from pi to 2 pi trace the upper half of the circle.
    cairo_arc(cr, cx, cy - head * 0.28, head * 1.02, std::numbers::pi, 2.0 * std::numbers::pi);
    cairo_close_path(cr);
    const Rgb cap = hexColour(0xC8343C);
    setColour(cr, cap);
    cairo_fill(cr);
    cairo_save(cr);
    // The peak is a circle squashed to 0.32 of its height. The path survives cairo_restore, so the
    // scale shapes the ellipse but does not affect later drawing.
    cairo_translate(cr, cx + head * 0.55, cy - head * 0.3);
    cairo_scale(cr, 1.0, 0.32);
    circle(cr, 0.0, 0.0, head * 0.75);
    cairo_restore(cr);
    setColour(cr, darker(cap, 0.25));
    cairo_fill(cr);
    circle(cr, cx, cy - head * 1.28, head * 0.1);
    setColour(cr, lighter(cap, 0.4));
    cairo_fill(cr);
  }
}

void hairBack(cairo_t* cr, const Person& p, double cx, double cy, double head) {
  // Runs before the shoulders and the face, which then cover its middle. Short and bald styles
  // have nothing behind the head and fall to the default.
  setColour(cr, hexColour(p.hair));
  switch (p.style) {
    case Hair::Long:
      roundedRect(cr, cx - head * 1.12, cy - head * 0.6, head * 2.24, head * 2.0, head * 0.9);
      cairo_fill(cr);
      break;
    case Hair::Bun:
      circle(cr, cx, cy - head * 1.12, head * 0.42);
      cairo_fill(cr);
      break;
    case Hair::Curly:
      for (int i = 0; i < 9; ++i) {
        // Nine overlapping curls, 22.5 degrees apart, run from the left side of the head over the
        // top to the right.
        const double a = std::numbers::pi * (1.0 + i / 8.0);
        circle(cr, cx + std::cos(a) * head * 0.98, cy - head * 0.1 + std::sin(a) * head * 0.98, head * 0.34);
      }
      cairo_fill(cr);
      break;
    default: break;
  }
}

void hairFront(cairo_t* cr, const Person& p, double cx, double cy, double head) {
  setColour(cr, hexColour(p.hair));
  switch (p.style) {
    case Hair::Short:
    case Hair::Long:
    case Hair::Bun:
      // A cap of hair over the brow, parted to one side.
      cairo_new_sub_path(cr);
      // The arc follows the skull from just above the left ear to just above the right one,
      // slightly wider than the head so that no skin shows outside it. The two curves lead back
      // along the brow to form the fringe.
      cairo_arc(cr, cx, cy, head * 1.04, std::numbers::pi * 1.02, std::numbers::pi * 1.98);
      cairo_curve_to(cr, cx + head * 0.7, cy - head * 0.55, cx - head * 0.1, cy - head * 0.75, cx - head * 0.35,
                     cy - head * 0.45);
      cairo_curve_to(cr, cx - head * 0.6, cy - head * 0.3, cx - head * 0.9, cy - head * 0.2, cx - head * 1.03,
                     cy - head * 0.02);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    case Hair::Curly:
      for (int i = 0; i < 5; ++i) {
        // Five curls centred from -0.6 to 0.6 heads overlap into a fringe.
        circle(cr, cx - head * 0.6 + head * 0.3 * i, cy - head * 0.72, head * 0.3);
      }
      cairo_fill(cr);
      break;
    case Hair::Bald:
      // Grey at the temples only.
      for (double side : {-1.0, 1.0}) {
        cairo_save(cr);
        cairo_translate(cr, cx + side * head * 0.92, cy - head * 0.1);
        cairo_scale(cr, 0.45, 1.0);
        circle(cr, 0.0, 0.0, head * 0.38);
        // Restoring inside the loop gives each side its own squashed circle; both stay in the path
        // for the single fill below.
        cairo_restore(cr);
      }
      cairo_fill(cr);
      break;
  }
}

void face(cairo_t* cr, const Person& p, double cx, double cy, double head) {
  const Rgb skin = hexColour(p.skin);
  // Ears, then the head.
  for (double side : {-1.0, 1.0}) circle(cr, cx + side * head * 0.98, cy + head * 0.08, head * 0.2);
  setColour(cr, darker(skin, 0.06));
  cairo_fill(cr);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, 0.95, 1.05);
  circle(cr, 0.0, 0.0, head);
  cairo_restore(cr);
  setColour(cr, skin);
  cairo_fill(cr);

  if (p.beard) {
    // The arc follows the jaw from right to left, and the curve returns below the cheeks. This
    // comes before the eyes and mouth so that they are painted over the beard.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy + head * 0.05, head * 0.95, 0.05 * std::numbers::pi, 0.95 * std::numbers::pi);
    cairo_curve_to(cr, cx - head * 0.5, cy + head * 0.35, cx + head * 0.5, cy + head * 0.35, cx + head * 0.95,
                   cy + head * 0.2);
    cairo_close_path(cr);
    setColour(cr, hexColour(p.hair));
    cairo_fill(cr);
  }

  const Rgb ink = hexColour(0x2A1A14);
  for (double side : {-1.0, 1.0}) {
    circle(cr, cx + side * head * 0.36, cy + head * 0.02, head * 0.11);
  }
  setColour(cr, ink);
  cairo_fill(cr);
  for (double side : {-1.0, 1.0}) {
    // Both glints are shifted to the same side, as from one light.
    circle(cr, cx + side * head * 0.36 + head * 0.04, cy - head * 0.03, head * 0.035);
  }
  cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
  cairo_fill(cr);
  for (double side : {-1.0, 1.0}) {
    cairo_move_to(cr, cx + side * head * 0.22, cy - head * 0.26);
    cairo_line_to(cr, cx + side * head * 0.5, cy - head * 0.3);
  }
  setColour(cr, darker(hexColour(p.hair), 0.1));
  cairo_set_line_width(cr, head * 0.08);
  // The round cap stays set for the mouth and the glasses' bridge, until drawAvatar restores the
  // context.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);

  for (double side : {-1.0, 1.0}) circle(cr, cx + side * head * 0.55, cy + head * 0.32, head * 0.14);
  cairo_set_source_rgba(cr, 0.95, 0.35, 0.35, 0.28);
  cairo_fill(cr);

  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy + head * 0.28, head * 0.32, 0.15 * std::numbers::pi, 0.85 * std::numbers::pi);
  // The mouth lies within the beard's area, so a dark line would be lost on dark hair.
  setColour(cr, p.beard ? hexColour(0xF5E6DA) : hexColour(0x8E2E2E));
  cairo_set_line_width(cr, head * 0.09);
  cairo_stroke(cr);
}

}  // namespace

void drawAvatar(const ArtCanvas& canvas, int avatar) {
  cairo_t* cr = canvas.context();
  // The index is not checked here and must name a row of kPeople.
  const Person& p = kPeople[static_cast<std::size_t>(avatar)];
  const double size = std::min(canvas.width(), canvas.height());
  const double cx = canvas.width() / 2;
  const double cy = canvas.height() / 2;
  const double radius = size / 2;
  const double ring = size * 0.035;
  // For a size of 1.8 the radius is 0.9, the ring 0.063 wide and the picture inside it 0.837 in
  // radius.
  const double inner = radius - ring;

  circle(cr, cx, cy, inner);
  // The save must come before the clip, since the matching restore is what lifts it. Until then
  // hair, shoulders and backdrop are cut to the disc, and cairo_paint fills no more than that.
  cairo_save(cr);
  cairo_clip(cr);
  cairo_pattern_t* backdrop = cairo_pattern_create_radial(cx, cy - inner * 0.3, 0.0, cx, cy, inner);
  addStop(backdrop, 0.0, lighter(hexColour(p.backdrop), 0.3));
  addStop(backdrop, 1.0, darker(hexColour(p.backdrop), 0.1));
  cairo_set_source(cr, backdrop);
  cairo_paint(cr);
  cairo_pattern_destroy(backdrop);

  const double head = size * 0.2;
  const double headY = cy - size * 0.06;
  hairBack(cr, p, cx, headY, head);
  // Shoulders and a collar.
  const Rgb shirt = hexColour(p.shirt);
  cairo_save(cr);
  // The ellipse's centre lies just below the picture's edge, so its upper part alone shows: it
  // tops out at 0.52 - 0.4 * 0.62, about 0.27 of the size below the middle.
  cairo_translate(cr, cx, cy + size * 0.52);
  cairo_scale(cr, 1.0, 0.62);
  circle(cr, 0.0, 0.0, size * 0.4);
  cairo_restore(cr);
  setColour(cr, shirt);
  cairo_fill(cr);
  // The neck starts inside the head's outline, so the face drawn later hides its upper end and
  // leaves no gap at the chin.
  roundedRect(cr, cx - head * 0.34, headY + head * 0.6, head * 0.68, head * 0.75, head * 0.2);
  setColour(cr, darker(hexColour(p.skin), 0.12));
  cairo_fill(cr);
  cairo_move_to(cr, cx - head * 0.55, headY + head * 1.28);
  cairo_line_to(cr, cx, headY + head * 1.75);
  cairo_line_to(cr, cx + head * 0.55, headY + head * 1.28);
  setColour(cr, lighter(shirt, 0.55));
  cairo_set_line_width(cr, head * 0.16);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  // Face, front hair and extras must keep this order: the fringe lies on the brow, and glasses and
  // cap go over both.
  face(cr, p, cx, headY, head);
  hairFront(cr, p, cx, headY, head);
  extras(cr, p, cx, headY, head);
  cairo_restore(cr);

  // Drawn after the clip is lifted. A stroke centred half a ring inside the radius spans exactly
  // from inner to radius and covers the clipped edge.
  circle(cr, cx, cy, radius - ring / 2);
  cairo_set_source_rgb(cr, 0.96, 0.93, 0.85);
  cairo_set_line_width(cr, ring);
  cairo_stroke(cr);
}

void drawCountdownRing(const ArtCanvas& canvas) {
  cairo_t* cr = canvas.context();
  const double size = std::min(canvas.width(), canvas.height());
  const double cx = canvas.width() / 2;
  const double cy = canvas.height() / 2;
  const double outer = size / 2;
  const double thickness = size * 0.1;
  const double inner = outer - thickness;
  circle(cr, cx, cy, outer);
  cairo_new_sub_path(cr);
  // The inner circle is traced backwards, so that under cairo's default winding rule it cancels
  // the outer one and leaves a hole. At a size of 2.2 the band runs from 0.88 to 1.1.
  cairo_arc_negative(cr, cx, cy, inner, 0.0, -2.0 * std::numbers::pi);
  cairo_close_path(cr);
  cairo_pattern_t* glow = cairo_pattern_create_linear(cx, cy - outer, cx, cy + outer);
  addStop(glow, 0.0, hexColour(0xE8FF5A));
  addStop(glow, 1.0, hexColour(0x6EDB2E));
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  // A bright line along the middle of the band gives it some body.
  circle(cr, cx, cy, inner + thickness * 0.5);
  cairo_set_source_rgba(cr, 1.0, 1.0, 0.9, 0.45);
  cairo_set_line_width(cr, thickness * 0.22);
  cairo_stroke(cr);
}

void drawTurnGlow(const ArtCanvas& canvas) {
  cairo_t* cr = canvas.context();
  const double size = std::min(canvas.width(), canvas.height());
  const double cx = canvas.width() / 2;
  const double cy = canvas.height() / 2;
  const double outer = size / 2;
  // Brightest just outside the avatar's edge, fading out both ways.
  cairo_pattern_t* halo = cairo_pattern_create_radial(cx, cy, outer * 0.55, cx, cy, outer);
  // Stops are measured from 0.55 of the outer radius to its full length. At a size of 2.8 the
  // strongest one lies at 1.4 * (0.55 + 0.45 * 0.35), about 0.99, just beyond an avatar of radius
  // 0.9. Zero opacity at both ends leaves the centre clear and the rim without a hard edge.
  cairo_pattern_add_color_stop_rgba(halo, 0.0, 1.0, 0.84, 0.3, 0.0);
  cairo_pattern_add_color_stop_rgba(halo, 0.35, 1.0, 0.86, 0.35, 0.95);
  cairo_pattern_add_color_stop_rgba(halo, 0.55, 1.0, 0.78, 0.2, 0.6);
  cairo_pattern_add_color_stop_rgba(halo, 1.0, 1.0, 0.7, 0.1, 0.0);
  circle(cr, cx, cy, outer);
  cairo_set_source(cr, halo);
  cairo_fill(cr);
  cairo_pattern_destroy(halo);
}

void drawMoneyPanel(const ArtCanvas& canvas) {
  cairo_t* cr = canvas.context();
  const double w = canvas.width();
  const double h = canvas.height();
  // The border scales with the panel's units but is not allowed below canvas.pixel(), so it does
  // not fade away on a small canvas.
  const double line = std::max(0.03, canvas.pixel());
  insetPill(cr, w, h, line);
  setVerticalGradient(cr, 0.0, h, {{0.0, {0.12, 0.12, 0.14}, 0.72}, {1.0, {0.0, 0.0, 0.0}, 0.72}});
  // Keeps the pill's outline for the gold border.
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, 1.0, 0.85, 0.45, 0.45);
  cairo_set_line_width(cr, line);
  cairo_stroke(cr);
}

}  // namespace razuzo::content
