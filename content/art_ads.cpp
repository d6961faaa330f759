#include "content/art_ads.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "content/art_suits.h"
#include "platform/paint/art_paint.h"

namespace razuzo::content {

using namespace platform::paint;

namespace {

constexpr double kTurn = 2.0 * std::numbers::pi;

// The ads are laid out in their own world size and stretched sideways to the asked width,
// so a slightly different aspect still fills the picture edge to edge.
void fitWidth(const ArtCanvas& canvas, double unitsWide) {
  cairo_scale(canvas.context(), canvas.width() / unitsWide, 1.0);
}

void goldSource(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_pattern_t* gold = cairo_pattern_create_linear(x0, y0, x1, y1);
  addStop(gold, 0.0, hexColour(0xFFF0B0));
  addStop(gold, 0.3, hexColour(0xE8B840));
  addStop(gold, 0.55, hexColour(0xA8741A));
  addStop(gold, 0.8, hexColour(0xE2B24A));
  addStop(gold, 1.0, hexColour(0x8A5A10));
  cairo_set_source(cr, gold);
  cairo_pattern_destroy(gold);
}

// A radial fade filled only inside its own circle: cairo's radial gradients cost per
// painted pixel, so they must never be painted over a whole full-screen picture.
void softGlow(cairo_t* cr, double cx, double cy, double radius, Rgb inner, double innerAlpha, Rgb outer,
              double outerAlpha) {
  cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0.0, cx, cy, radius);
  addStop(glow, 0.0, inner, innerAlpha);
  addStop(glow, 0.45, outer, outerAlpha);
  addStop(glow, 1.0, outer, 0.0);
  circle(cr, cx, cy, radius);
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
}

// A four-pointed twinkle with pinched sides and a faint halo.
void sparkle(cairo_t* cr, double cx, double cy, double size, double alpha) {
  softGlow(cr, cx, cy, size * 0.9, {1.0, 0.95, 0.8}, alpha * 0.45, {1.0, 0.85, 0.5}, alpha * 0.15);
  const double pinch = size * 0.1;
  cairo_move_to(cr, cx, cy - size);
  cairo_curve_to(cr, cx + pinch, cy - pinch, cx + pinch, cy - pinch, cx + size, cy);
  cairo_curve_to(cr, cx + pinch, cy + pinch, cx + pinch, cy + pinch, cx, cy + size);
  cairo_curve_to(cr, cx - pinch, cy + pinch, cx - pinch, cy + pinch, cx - size, cy);
  cairo_curve_to(cr, cx - pinch, cy - pinch, cx - pinch, cy - pinch, cx, cy - size);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 1.0, 0.98, 0.9, alpha);
  cairo_fill(cr);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner) {
  constexpr int points = 5;
  for (int i = 0; i < points * 2; ++i) {
    const double a = -std::numbers::pi / 2 + kTurn * i / (points * 2);
    const double r = i % 2 == 0 ? outer : inner;
    if (i == 0) {
      cairo_move_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
    } else {
      cairo_line_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
    }
  }
  cairo_close_path(cr);
}

// --- full-screen shading, written straight into the pixels ---------------------------
// Cairo's gradients cost several nanoseconds a pixel, too much for a 1920 x 1200 card, so
// the big smooth layers are table look-ups by indices that split into a column part and
// a row part: a straight gradient, a round light (by squared distance) and a gloss band.

constexpr int kSteps = 1024;

struct Backdrop {
  Rgb from, to;         // the straight gradient, from the top-left corner along `slope`
  double slopeX = 0.0;  // share of the gradient run across the width (the rest runs down)
  double lightX = 0.5;  // the round light's centre, as fractions of width and height
  double lightY = 0.5;
  double lightReach = 0.0;  // in pixels; 0 for no light
  Rgb lightInner, lightOuter;
  double lightAlpha = 0.0;
  bool darkLight = false;  // the light grows towards its edge: a vignette
  double glossRows = 0.0;  // the gloss band's depth in pixels at the left and right edges
  double glossAlpha = 0.0;
};

std::uint32_t pack(double a, double r, double g, double b) {
  auto byte = [](double v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
  return (byte(a) << 24) | (byte(r * a) << 16) | (byte(g * a) << 8) | byte(b * a);
}

// Premultiplied "over", two channels a multiply, as it runs for every pixel.
std::uint32_t over(std::uint32_t top, std::uint32_t under) {
  const std::uint32_t keep = 255 - (top >> 24);
  auto scale = [keep](std::uint32_t pair) {
    const std::uint32_t t = pair * keep;
    return ((t + 0x00800080u + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  };
  return top + (scale(under & 0x00FF00FFu) | (scale((under >> 8) & 0x00FF00FFu) << 8));
}

void shadeBackdrop(cairo_surface_t* surface, const Backdrop& look) {
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  if (data == nullptr || width <= 0 || height <= 0) return;
  const auto cols = static_cast<std::size_t>(width);
  const auto rows = static_cast<std::size_t>(height);

  std::vector<std::uint32_t> ground(kSteps);
  for (int i = 0; i < kSteps; ++i) {
    const Rgb c = mixColour(look.from, look.to, i / (kSteps - 1.0));
    ground[static_cast<std::size_t>(i)] = pack(1.0, c.r, c.g, c.b);
  }
  std::vector<int> groundCol(cols);
  std::vector<int> groundRow(rows);
  const double run = (kSteps - 1) * 0.999;
  for (int x = 0; x < width; ++x) {
    groundCol[static_cast<std::size_t>(x)] = static_cast<int>(run * look.slopeX * (x + 0.5) / width);
  }
  for (int y = 0; y < height; ++y) {
    groundRow[static_cast<std::size_t>(y)] = static_cast<int>(run * (1.0 - look.slopeX) * (y + 0.5) / height);
  }

  // The light by squared distance, so no pixel needs a square root.
  std::vector<std::uint32_t> light(kSteps + 1, 0u);
  std::vector<int> lightCol(cols, kSteps);
  std::vector<int> lightRow(rows, kSteps);
  if (look.lightReach > 0.0) {
    const double toStep = (kSteps - 1) / (look.lightReach * look.lightReach);
    for (int i = 0; i < kSteps; ++i) {
      const double t = std::sqrt(i / (kSteps - 1.0));
      const double fade = look.darkLight ? std::clamp((t - 0.35) / 0.65, 0.0, 1.0) : 1.0 - t;
      const Rgb c = mixColour(look.lightOuter, look.lightInner, look.darkLight ? 1.0 - t : fade);
      light[static_cast<std::size_t>(i)] =
          pack(look.lightAlpha * fade * fade * (look.darkLight ? 1.0 : 1.6 - t), c.r, c.g, c.b);
    }
    light[kSteps] = look.darkLight ? light[kSteps - 1] : 0u;
    if (look.darkLight) {
      const std::uint32_t screen = pack(1.0, look.from.r, look.from.g, look.from.b);
      for (std::uint32_t& l : light) l = over(l, screen);
    }
    const double lx = look.lightX * width;
    const double ly = look.lightY * height;
    for (int x = 0; x < width; ++x) {
      const double dx = x + 0.5 - lx;
      lightCol[static_cast<std::size_t>(x)] = static_cast<int>(std::min<double>(kSteps, dx * dx * toStep));
    }
    for (int y = 0; y < height; ++y) {
      const double dy = y + 0.5 - ly;
      lightRow[static_cast<std::size_t>(y)] = static_cast<int>(std::min<double>(kSteps, dy * dy * toStep));
    }
  }

  // The gloss: rows above a gentle wave, brightest at the top, with a soft lower edge.
  std::vector<float> glossEdge(cols, -1.0f);
  if (look.glossRows > 0.0) {
    for (int x = 0; x < width; ++x) {
      const double u = (x + 0.5) / width;
      glossEdge[static_cast<std::size_t>(x)] =
          static_cast<float>(look.glossRows * (1.0 - 0.28 * std::sin(u * std::numbers::pi * 1.15)));
    }
  }
  const float soft = static_cast<float>(std::max(2.0, look.glossRows * 0.03));

  for (int y = 0; y < height; ++y) {
    const auto ry = static_cast<std::size_t>(y);
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    const int gr = groundRow[ry];
    const int lr = lightRow[ry];
    const double glossHere = look.glossRows > 0.0 ? look.glossAlpha * (1.0 - 0.8 * (y + 0.5) / look.glossRows) : 0.0;
    const auto glossByte = static_cast<float>(std::max(0.0, glossHere) * 255.0);
    const auto fy = static_cast<float>(y) + 0.5f;
    for (std::size_t x = 0; x < cols; ++x) {
      if (look.darkLight) {
        // A vignette covers every pixel over a flat screen: its table holds the final colour.
        row[x] = light[static_cast<std::size_t>(std::min(kSteps, lightCol[x] + lr))];
        continue;
      }
      std::uint32_t c = ground[static_cast<std::size_t>(groundCol[x] + gr)];
      if (lr < kSteps) {
        const std::uint32_t l = light[static_cast<std::size_t>(std::min(kSteps, lightCol[x] + lr))];
        if (l != 0u) c = over(l, c);
      }
      if (fy < glossEdge[x]) {
        const auto a = static_cast<std::uint32_t>(glossByte * std::min(1.0f, (glossEdge[x] - fy) / soft));
        c = over(a * 0x01010101u, c);
      }
      row[x] = c;
    }
  }
  cairo_surface_mark_dirty(surface);
}

// Clears what lies outside a rounded rectangle over the whole picture; each corner is
// clipped to its own square so the rest of the picture is never touched.
void clearCorners(cairo_t* cr, double w, double h, double radius) {
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  for (double x : {0.0, w - radius}) {
    for (double y : {0.0, h - radius}) {
      cairo_save(cr);
      cairo_rectangle(cr, x, y, radius, radius);
      cairo_clip(cr);
      roundedRect(cr, 0.0, 0.0, w, h, radius);
      cairo_rectangle(cr, 0.0, 0.0, w, h);
      cairo_fill(cr);
      cairo_restore(cr);
    }
  }
  cairo_restore(cr);
}

// --- the interstitial's illustration ---------------------------------------------------

constexpr double kFanCardWidth = 2.3;
constexpr double kFanCardHeight = kFanCardWidth * 1.4;

void fanCard(cairo_t* cr, Suit suit, bool top) {
  const double w = kFanCardWidth;
  const double h = kFanCardHeight;
  const double x = -w / 2;
  const double y = -h;
  roundedRect(cr, x + 0.05, y + 0.09, w, h, 0.18);
  cairo_set_source_rgba(cr, 0.05, 0.0, 0.1, 0.35);
  cairo_fill(cr);
  roundedRect(cr, x, y, w, h, 0.18);
  setColour(cr, hexColour(0xF8F6FA));
  cairo_fill_preserve(cr);
  setColour(cr, hexColour(0x9C94A8));
  cairo_set_line_width(cr, 0.03);
  cairo_stroke(cr);

  const Rgb ink = suitInk(suit);
  addSuitPath(cr, suit, x + 0.32, y + 0.38, 0.36);
  addSuitPath(cr, suit, x + w - 0.32, y + h - 0.38, 0.36);
  setColour(cr, ink);
  cairo_fill(cr);
  if (!top) return;
  // Only the front card shows its middle; a gold ring makes it the hero of the fan.
  circle(cr, 0.0, y + h / 2, 0.78);
  setColour(cr, hexColour(0xD8A838));
  cairo_set_line_width(cr, 0.05);
  cairo_stroke(cr);
  addSuitPath(cr, suit, 0.0, y + h / 2, 1.05);
  setVerticalGradient(cr, y + h / 2 - 0.55, y + h / 2 + 0.55, {{0.0, lighter(ink, 0.3)}, {1.0, darker(ink, 0.2)}});
  cairo_fill(cr);
}

void cardFan(cairo_t* cr, double pivotX, double pivotY) {
  constexpr std::array<Suit, 5> suits = {Suit::Diamonds, Suit::Clubs, Suit::Hearts, Suit::Clubs, Suit::Spades};
  constexpr double spread = 0.5;  // radians from the middle card to either end
  for (std::size_t i = 0; i < suits.size(); ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(suits.size() - 1);
    cairo_save(cr);
    cairo_translate(cr, pivotX, pivotY);
    cairo_rotate(cr, -spread + 2.0 * spread * t);
    cairo_translate(cr, 0.0, -0.35);
    fanCard(cr, suits[i], i + 1 == suits.size());
    cairo_restore(cr);
  }
}

struct StackLook {
  double x;
  int chips;
  std::uint32_t colour;
};

void chipStack(cairo_t* cr, const StackLook& look, double baseY) {
  constexpr double radius = 0.6;
  constexpr double squash = 0.4;
  constexpr double thick = 0.17;
  const Rgb body = hexColour(look.colour);
  // A soft contact shadow on the cloth first.
  cairo_save(cr);
  cairo_translate(cr, look.x + 0.08, baseY + 0.06);
  cairo_scale(cr, 1.0, squash);
  circle(cr, 0.0, 0.0, radius * 1.12);
  cairo_restore(cr);
  cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.35);
  cairo_fill(cr);
  for (int i = 0; i < look.chips; ++i) {
    const double y = baseY - thick * i;
    // The edge: a band from this chip's top face down to its bottom curve.
    cairo_save(cr);
    cairo_translate(cr, look.x, y);
    cairo_scale(cr, 1.0, squash);
    cairo_new_path(cr);
    cairo_arc(cr, 0.0, 0.0, radius, 0.0, std::numbers::pi);
    cairo_restore(cr);
    cairo_line_to(cr, look.x - radius, y - thick);
    cairo_line_to(cr, look.x + radius, y - thick);
    cairo_close_path(cr);
    cairo_pattern_t* edge = cairo_pattern_create_linear(look.x - radius, 0.0, look.x + radius, 0.0);
    addStop(edge, 0.0, darker(body, 0.45));
    addStop(edge, 0.35, body);
    addStop(edge, 1.0, darker(body, 0.55));
    cairo_set_source(cr, edge);
    cairo_fill(cr);
    cairo_pattern_destroy(edge);
    // Edge spots, the casino stripes seen from the side.
    for (double s : {-0.72, -0.2, 0.32, 0.8}) {
      const double sx = look.x + radius * s;
      const double half = 0.06 * std::sqrt(std::max(0.0, 1.0 - s * s)) + 0.015;
      cairo_rectangle(cr, sx - half, y - thick * 0.82, half * 2, thick * 0.64);
    }
    cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.75);
    cairo_fill(cr);
  }
  // Only the top face of the pile is seen.
  const double topY = baseY - thick * look.chips;
  cairo_save(cr);
  cairo_translate(cr, look.x, topY);
  cairo_scale(cr, 1.0, squash);
  circle(cr, 0.0, 0.0, radius);
  cairo_restore(cr);
  setVerticalGradient(cr, topY - radius * squash, topY + radius * squash, {{0.0, lighter(body, 0.35)}, {1.0, body}});
  cairo_fill(cr);
  cairo_save(cr);
  cairo_translate(cr, look.x, topY);
  cairo_scale(cr, 1.0, squash);
  const double dashes[] = {0.16, 0.12};
  cairo_set_dash(cr, dashes, 2, 0.0);
  circle(cr, 0.0, 0.0, radius * 0.8);
  cairo_restore(cr);
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.8);
  cairo_set_line_width(cr, 0.06);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0.0);
  cairo_save(cr);
  cairo_translate(cr, look.x, topY);
  cairo_scale(cr, 1.0, squash);
  circle(cr, 0.0, 0.0, radius * 0.55);
  cairo_restore(cr);
  setColour(cr, lighter(body, 0.15));
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.5);
  cairo_set_line_width(cr, 0.025);
  cairo_stroke(cr);
}

}  // namespace

void drawCoin(const ArtCanvas& canvas) {
  cairo_t* cr = canvas.context();
  const double cx = canvas.width() / 2;
  const double cy = canvas.height() / 2;
  const double r = std::min(canvas.width(), canvas.height()) / 2;
  // Rim, reeded edge, sunken face, raised star, then the shine.
  circle(cr, cx, cy, r);
  goldSource(cr, cx - r, cy - r, cx + r, cy + r);
  cairo_fill(cr);
  circle(cr, cx, cy, r * 0.97);
  setColour(cr, hexColour(0x6E4608), 0.7);
  cairo_set_line_width(cr, r * 0.05);
  cairo_stroke(cr);
  constexpr int reeds = 36;
  for (int i = 0; i < reeds; ++i) {
    const double a = kTurn * i / reeds;
    cairo_move_to(cr, cx + std::cos(a) * r * 0.84, cy + std::sin(a) * r * 0.84);
    cairo_line_to(cr, cx + std::cos(a) * r * 0.92, cy + std::sin(a) * r * 0.92);
  }
  setColour(cr, hexColour(0x8A5A10), 0.45);
  cairo_set_line_width(cr, std::max(r * 0.04, canvas.pixel() * 0.6));
  cairo_stroke(cr);

  const double face = r * 0.78;
  circle(cr, cx, cy, face);
  // The face runs the other way from the rim, which reads as a step down into the coin.
  goldSource(cr, cx + face, cy + face, cx - face, cy - face);
  cairo_fill(cr);
  circle(cr, cx, cy, face);
  setColour(cr, hexColour(0x5A3A06), 0.55);
  cairo_set_line_width(cr, r * 0.045);
  cairo_stroke(cr);

  const double outer = face * 0.7;
  const double inner = outer * 0.45;
  const double lift = r * 0.035;
  star(cr, cx + lift, cy + lift, outer, inner);
  setColour(cr, hexColour(0x5A3A06), 0.6);
  cairo_fill(cr);
  star(cr, cx - lift * 0.7, cy - lift * 0.7, outer, inner);
  setColour(cr, hexColour(0xFFF6C8), 0.8);
  cairo_fill(cr);
  star(cr, cx, cy, outer, inner);
  cairo_pattern_t* raised = cairo_pattern_create_linear(cx - outer, cy - outer, cx + outer, cy + outer);
  addStop(raised, 0.0, hexColour(0xFFE27A));
  addStop(raised, 1.0, hexColour(0xC8901E));
  cairo_set_source(cr, raised);
  cairo_fill(cr);
  cairo_pattern_destroy(raised);

  cairo_save(cr);
  circle(cr, cx, cy, r * 0.97);
  cairo_clip(cr);
  cairo_move_to(cr, cx - r, cy - r * 0.1);
  cairo_curve_to(cr, cx - r * 0.4, cy - r * 0.35, cx + r * 0.4, cy - r * 0.35, cx + r, cy - r * 0.1);
  cairo_line_to(cr, cx + r, cy - r);
  cairo_line_to(cr, cx - r, cy - r);
  cairo_close_path(cr);
  setVerticalGradient(cr, cy - r, cy, {{0.0, {1.0, 1.0, 1.0}, 0.45}, {1.0, {1.0, 1.0, 1.0}, 0.0}});
  cairo_fill(cr);
  cairo_restore(cr);
}

void drawSpinner(const ArtCanvas& canvas) {
  cairo_t* cr = canvas.context();
  const double cx = canvas.width() / 2;
  const double cy = canvas.height() / 2;
  const double size = std::min(canvas.width(), canvas.height());
  constexpr int dots = 12;
  const double ring = size * 0.38;
  // The head sits at the top; the tail trails anticlockwise, so turning it clockwise reads
  // as the dots chasing the head.
  for (int i = 0; i < dots; ++i) {
    const double t = static_cast<double>(i) / dots;
    const double a = -std::numbers::pi / 2 - kTurn * t;
    const double radius = size * (0.085 - 0.04 * t);
    circle(cr, cx + std::cos(a) * ring, cy + std::sin(a) * ring, radius);
    cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 1.0 - 0.85 * t);
    cairo_fill(cr);
  }
}

void drawAdBanner(const ArtCanvas& canvas) {
  cairo_t* cr = canvas.context();
  constexpr double w = artEntry(Art::AdBanner).size.width;
  const double h = canvas.height();
  fitWidth(canvas, w);
  const double radius = h * 0.28;
  const double rim = h * 0.06;
  roundedRect(cr, 0.0, 0.0, w, h, radius);
  goldSource(cr, 0.0, 0.0, 0.0, h);
  cairo_fill(cr);

  roundedRect(cr, rim, rim, w - 2 * rim, h - 2 * rim, radius - rim);
  cairo_pattern_t* body = cairo_pattern_create_linear(0.0, 0.0, w, 0.0);
  addStop(body, 0.0, hexColour(0x24084E));
  addStop(body, 0.5, hexColour(0x5A1480));
  addStop(body, 1.0, hexColour(0xA81C7C));
  cairo_set_source(cr, body);
  cairo_fill(cr);
  cairo_pattern_destroy(body);

  cairo_save(cr);
  roundedRect(cr, rim, rim, w - 2 * rim, h - 2 * rim, radius - rim);
  cairo_clip(cr);
  // Darker towards the bottom, glossy on top, like the game's buttons.
  setVerticalGradient(cr, h * 0.45, h, {{0.0, {0.0, 0.0, 0.0}, 0.0}, {1.0, {0.0, 0.0, 0.0}, 0.35}});
  cairo_paint(cr);
  roundedRect(cr, rim * 2, rim * 1.6, w - 4 * rim, h * 0.42, radius * 0.7);
  setVerticalGradient(cr, rim, h * 0.5, {{0.0, {1.0, 1.0, 1.0}, 0.3}, {1.0, {1.0, 1.0, 1.0}, 0.03}});
  cairo_fill(cr);
  softGlow(cr, h * 0.62, h * 0.5, h * 0.75, hexColour(0xFF7AD0), 0.35, hexColour(0xB040C0), 0.15);
  cairo_restore(cr);

  sparkle(cr, h * 0.55, h * 0.46, h * 0.26, 0.95);
  sparkle(cr, h * 1.0, h * 0.26, h * 0.11, 0.8);
  sparkle(cr, h * 0.95, h * 0.72, h * 0.08, 0.7);
  sparkle(cr, h * 0.28, h * 0.74, h * 0.07, 0.6);
  sparkle(cr, w - h * 0.45, h * 0.32, h * 0.07, 0.5);

  roundedRect(cr, rim * 1.6, rim * 1.6, w - 3.2 * rim, h - 3.2 * rim, radius - rim * 1.6);
  setColour(cr, hexColour(0xFFE6A0), 0.35);
  cairo_set_line_width(cr, std::max(h * 0.015, canvas.pixel()));
  cairo_stroke(cr);
}

void drawAdInterstitial(const ArtCanvas& canvas) {
  cairo_t* cr = canvas.context();
  constexpr double w = artEntry(Art::AdInterstitial).size.width;
  const double h = canvas.height();
  const double radius = 0.55;
  const double rim = 0.14;
  const double fanX = 2.95;
  const double fanY = 7.6;
  const double lightY = fanY - 2.0;
  const double toPixels = 1.0 / canvas.pixel();
  Backdrop look;
  look.from = hexColour(0x74208C);
  look.to = hexColour(0x12062C);
  look.slopeX = 0.55;
  look.lightX = fanX / w;
  look.lightY = lightY / h;
  look.lightReach = 4.6 * toPixels;
  look.lightInner = hexColour(0xFFD878);
  look.lightOuter = hexColour(0xE03C9C);
  look.lightAlpha = 0.5;
  look.glossRows = 3.4 * toPixels;
  look.glossAlpha = 0.12;
  shadeBackdrop(canvas.surface(), look);
  fitWidth(canvas, w);
  clearCorners(cr, w, h, radius);
  insetRoundedRect(cr, w, h, rim, radius - rim / 2);
  goldSource(cr, 0.0, 0.0, 0.0, h);
  cairo_set_line_width(cr, rim);
  cairo_stroke(cr);

  // Faint rays behind the illustration, kept to the left third.
  constexpr int rays = 14;
  const double reach = 4.8;
  for (int i = 0; i < rays; ++i) {
    const double a = kTurn * (i + 0.5) / rays;
    cairo_move_to(cr, fanX, lightY);
    cairo_arc(cr, fanX, lightY, reach, a - 0.07, a + 0.07);
    cairo_close_path(cr);
  }
  // Solid and faint: a radial fade on the rays cost more than all the rest of the card.
  cairo_set_source_rgba(cr, 1.0, 0.92, 0.7, 0.07);
  cairo_fill(cr);

  cardFan(cr, fanX, fanY);
  const double baseY = 9.3;
  for (const StackLook& stack : {StackLook{1.3, 4, 0xC81E25}, StackLook{4.6, 3, 0x2456A8}}) {
    chipStack(cr, stack, baseY);
  }
  chipStack(cr, StackLook{2.95, 5, 0xD6AE3A}, baseY + 0.3);
  sparkle(cr, 0.95, 3.0, 0.38, 0.9);
  sparkle(cr, 5.3, 2.6, 0.3, 0.85);
  sparkle(cr, 5.7, 6.4, 0.22, 0.7);
  sparkle(cr, 0.75, 6.6, 0.18, 0.6);
  sparkle(cr, 3.9, 1.8, 0.16, 0.6);

  roundedRect(cr, rim + 0.14, rim + 0.14, w - 2 * rim - 0.28, h - 2 * rim - 0.28, radius - rim - 0.1);
  setColour(cr, hexColour(0xFFE6A0), 0.3);
  cairo_set_line_width(cr, 0.03);
  cairo_stroke(cr);
}

// A play sign with rounded corners, centred on its centroid so it sits optically in the middle.
void playSign(cairo_t* cr, double cx, double cy, double reach, double round) {
  for (int i = 0; i < 3; ++i) {
    const double a = kTurn * i / 3;
    const double px = cx + std::cos(a) * (reach - round * 2);
    const double py = cy + std::sin(a) * (reach - round * 2);
    cairo_arc(cr, px, py, round, a - kTurn / 6, a + kTurn / 6);
  }
  cairo_close_path(cr);
}

void drawAdVideo(const ArtCanvas& canvas) {
  cairo_t* cr = canvas.context();
  constexpr double w = artEntry(Art::AdVideo).size.width;
  const double h = canvas.height();
  const double radius = 0.25;
  const double rim = 0.07;
  Backdrop look;
  look.from = hexColour(0x1A1F2A);
  look.to = hexColour(0x08090D);
  look.lightX = 0.5;
  look.lightY = 0.46;
  look.lightReach = std::hypot(canvas.width(), h) / 2 / canvas.pixel() * 1.05;
  look.lightInner = hexColour(0x000000);
  look.lightOuter = hexColour(0x000000);
  look.lightAlpha = 0.7;
  look.darkLight = true;
  shadeBackdrop(canvas.surface(), look);
  fitWidth(canvas, w);
  clearCorners(cr, w, h, radius);
  insetRoundedRect(cr, w, h, rim, radius - rim / 2);
  cairo_pattern_t* frame = cairo_pattern_create_linear(0.0, 0.0, 0.0, h);
  addStop(frame, 0.0, hexColour(0x5E6472));
  addStop(frame, 1.0, hexColour(0x262930));
  cairo_set_source(cr, frame);
  cairo_set_line_width(cr, rim);
  cairo_stroke(cr);
  cairo_pattern_destroy(frame);

  const double cx = w / 2;
  const double cy = h / 2;
  circle(cr, cx, cy, 1.9);
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.05);
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.16);
  cairo_set_line_width(cr, 0.1);
  cairo_stroke(cr);
  playSign(cr, cx, cy, 1.25, 0.14);
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.2);
  cairo_fill(cr);

  roundedRect(cr, rim, rim, w - 2 * rim, h - 2 * rim, radius - rim);
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.1);
  cairo_set_line_width(cr, std::max(0.03, canvas.pixel()));
  cairo_stroke(cr);
}

void drawProgressBack(const ArtCanvas& canvas) {
  cairo_t* cr = canvas.context();
  const double w = canvas.width();
  const double h = canvas.height();
  roundedRect(cr, 0.0, 0.0, w, h, h / 2);
  setColour(cr, hexColour(0x0A0C12), 0.88);
  cairo_fill_preserve(cr);
  // Shade from the top edge down, as if the track were cut into the screen.
  setVerticalGradient(cr, 0.0, h,
                      {{0.0, {0.0, 0.0, 0.0}, 0.6}, {0.5, {0.0, 0.0, 0.0}, 0.0}, {1.0, {1.0, 1.0, 1.0}, 0.08}});
  cairo_fill(cr);
  const double line = std::max(h * 0.06, canvas.pixel());
  insetPill(cr, w, h, line);
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.16);
  cairo_set_line_width(cr, line);
  cairo_stroke(cr);
}

void drawProgressFill(const ArtCanvas& canvas) {
  cairo_t* cr = canvas.context();
  const double h = canvas.height();
  // Every column the same, so stretching it sideways changes nothing but its length.
  setVerticalGradient(cr, 0.0, h,
                      {{0.0, hexColour(0xFFF4C0)},
                       {0.22, hexColour(0xFFD84A)},
                       {0.55, hexColour(0xE8A91C)},
                       {0.85, hexColour(0xB87A0E)},
                       {1.0, hexColour(0x7A4E06)}});
  cairo_paint(cr);
}

}  // namespace razuzo::content
