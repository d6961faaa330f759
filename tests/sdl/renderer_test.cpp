/*
 * Draws small scenes into an off-screen target and reads the pixels back to check the renderer's
 * geometry, fills, alpha, text and caches. A test adds items to the fixture's draw list, calls
 * draw, then measures the result as ink bounds, single pixels or whole snapshots. The list is kept
 * between draws, so a test can change an item and draw again to compare the two pictures. Most
 * scenes use the placeholder picture, whose white border marks the exact edges of a sprite. World
 * coordinates have y pointing up and pixels have it pointing down, and the fixture's helpers
 * convert between them.
 */
#include "platform/sdl/renderer.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "content/art.h"
#include "content/art_catalogue.h"
#include "platform/sdl/text_renderer.h"

using platform::Camera;
using platform::Colour;
using platform::DrawItem;
using platform::DrawKind;
using platform::DrawList;
using platform::FillMethod;
using platform::Log;
using platform::Rect;
using platform::TextAlign;
using platform::Vec2;
using platform::Viewport;

namespace {

// Pictures of known content from the game's art.
using razuzo::content::Art;

// White, its index in the top left corner.
const std::string kWhiteCard = razuzo::content::sprite(Art::CardFace, 0).name;
// Flat black at 55 % opacity.
const std::string kDim = razuzo::content::sprite(Art::PanelDim).name;
// No art has this name: it draws the placeholder, a magenta and black checker in a white border.
constexpr const char* kUnknown = "test/no-such-picture";

// Asks for a tiny picture and throws it away; an empty result means the art has no such name.
// Tests of real art use this to skip themselves or to leave the picture out.
bool artKnows(std::string_view name) { return razuzo::content::drawArt(name, 8, 8).has_value(); }

// A target pixel split into channels, with red in the top byte and alpha in the lowest: 0xFF8000FF
// gives r 255, g 128, b 0, a 255.
struct Rgba {
  int r = 0;
  int g = 0;
  int b = 0;
  int a = 0;
  explicit Rgba(std::uint32_t p)
      : r(static_cast<int>(p >> 24)),
        g(static_cast<int>((p >> 16) & 0xFF)),
        b(static_cast<int>((p >> 8) & 0xFF)),
        a(static_cast<int>(p & 0xFF)) {}
  // Each channel may differ by up to the tolerance, inclusive. Alpha is not compared.
  bool near(int red, int green, int blue, int tolerance = 6) const {
    return std::abs(r - red) <= tolerance && std::abs(g - green) <= tolerance && std::abs(b - blue) <= tolerance;
  }
  // Values up to 7 still count as black. Everything that looks for ink rests on this limit, so a
  // test's colours must lie clearly above it.
  bool black() const { return r < 8 && g < 8 && b < 8; }
  bool white() const { return r > 240 && g > 240 && b > 240; }
};

std::ostream& operator<<(std::ostream& out, const Rgba& c) {
  return out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Pixel bounds (inclusive) of whatever is not black; empty when nothing is.
struct Ink {
  // The bounds start inside out, so the first pixel added sets all four. Until then right is less
  // than left, so check empty() before working out a width.
  int left = 1 << 30;
  int top = 1 << 30;
  int right = -1;
  int bottom = -1;
  int count = 0;
  bool empty() const { return count == 0; }
  // Counts calls, not distinct pixels: adding the same place twice counts it twice.
  void add(int x, int y) {
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
    ++count;
  }
};

std::ostream& operator<<(std::ostream& out, const Ink& ink) {
  return out << "ink x " << ink.left << ".." << ink.right << " y " << ink.top << ".." << ink.bottom << " (" << ink.count
             << " px)";
}

// Pixel rectangle [x0, x1) x [y0, y1).
struct Pixels {
  // The right and bottom edges are exclusive here but inclusive in Ink, which is why the tests
  // compare ink.right + 1 with x1.
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
};

class RendererTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 640;  // 18 pixels a world unit
  static constexpr int kHeight = 360;

  // Letterbox passes other sizes; the remaining fixtures keep the default. Capture starts before
  // anything is drawn, so logLinesAbout sees what the renderer logs while drawing.
  explicit RendererTest(int width = kWidth, int height = kHeight)
      : target(width, height),
        camera(width, height),
        renderer(target.renderer(), &log, &razuzo::content::artPictures()) {
    log.startCapture();
  }

  // Finish with the returned reference before adding another item, as growing the list may move
  // the items.
  DrawItem& sprite(const std::string& name, Vec2 position, Vec2 size, Colour colour = {}) {
    DrawItem& item = list.items.emplace_back();
    item.kind = DrawKind::Sprite;
    item.sprite = name;
    item.position = position;
    item.size = size;
    // The picture is made at the size it is drawn at, unless a test changes artSize. The
    // magnitudes are used because a negative size means a mirrored sprite.
    item.artSize = {std::abs(size.x), std::abs(size.y)};
    item.colour = colour;
    return item;
  }

  // The box is centred on the position in these tests, and the font size is in world units: 1.0 is
  // 18 pixels at the default target size.
  DrawItem& label(const std::string& text, Vec2 position, Vec2 box, TextAlign alignment, float fontSize = 1.0f) {
    DrawItem& item = list.items.emplace_back();
    item.kind = DrawKind::Text;
    item.position = position;
    item.size = box;
    item.text.text = text;
    item.text.alignment = alignment;
    item.text.fontSize = fontSize;
    return item;
  }

  // Draws the whole list each time, so items from earlier steps of a test appear again unless it
  // changes them.
  void draw() { renderer.draw(list, camera); }

  float ppu() const { return camera.pixelsPerUnit(); }
  Rgba at(int x, int y) const { return Rgba(target.pixel(x, y)); }
  // Truncation gives the pixel that contains the point, which holds for points inside the target,
  // where both coordinates are not negative.
  Rgba at(Vec2 world) const {
    const Vec2 p = camera.worldToScreen(world);
    return at(static_cast<int>(p.x), static_cast<int>(p.y));
  }

  // The pixels whose centres lie in a world rectangle.
  Pixels pixelsOf(const Rect& world) const {
    // World top is the larger y but the smaller pixel row, so the left and top edges together give
    // the first corner.
    const Vec2 topLeft = camera.worldToScreen({world.left, world.top});
    const Vec2 bottomRight = camera.worldToScreen({world.right, world.bottom});
    // Rounding an edge to the nearest integer decides by pixel centres: an edge at 10.4 keeps
    // pixel 10, whose centre is 10.5, and an edge at 10.6 starts at 11.
    auto edge = [](float v) { return static_cast<int>(std::lround(v)); };
    // Clamped to the target, so a world rectangle that reaches outside gives only pixels that
    // exist.
    return {std::max(0, edge(topLeft.x)), std::max(0, edge(topLeft.y)), std::min(target.width(), edge(bottomRight.x)),
            std::min(target.height(), edge(bottomRight.y))};
  }
  Pixels everything() const { return {0, 0, target.width(), target.height()}; }

  Ink inkIn(const Pixels& area) const {
    Ink ink;
    for (int y = area.y0; y < area.y1; ++y) {
      for (int x = area.x0; x < area.x1; ++x) {
        if (!at(x, y).black()) ink.add(x, y);
      }
    }
    return ink;
  }
  Ink inkIn(const Rect& world) const { return inkIn(pixelsOf(world)); }

  // Row by row from the top, so pixel (x, y) of the area is at y * width + x. Two snapshots can be
  // compared by index only if they were taken of the same area.
  std::vector<Rgba> snapshot(const Pixels& area) const {
    std::vector<Rgba> pixels;
    for (int y = area.y0; y < area.y1; ++y) {
      for (int x = area.x0; x < area.x1; ++x) pixels.push_back(at(x, y));
    }
    return pixels;
  }

  // Matches the name anywhere in a line, so a name contained in another one would count that one's
  // lines too.
  std::size_t logLinesAbout(const std::string& name) const {
    return static_cast<std::size_t>(std::count_if(log.lines().begin(), log.lines().end(), [&](const std::string& line) {
      return line.find(name) != std::string::npos;
    }));
  }

  void save(const std::string& name) const { target.savePng(std::string(RAZUZO_TEST_OUTPUT) + "/" + name + ".png"); }

  // The order of these members matters: the renderer takes the log and the target in its
  // constructor, so both must come before it. Destruction runs the other way and removes the
  // renderer while they still exist.
  Log log;
  platform::sdl::OffscreenTarget target;
  Camera camera;
  platform::sdl::Renderer renderer;
  DrawList list;
};

using SpriteDrawing = RendererTest;
using CanvasAlpha = RendererTest;
using Placeholder = RendererTest;
using DrawOrder = RendererTest;
using TextOutline = RendererTest;
using TextCache = RendererTest;
using PictureCache = RendererTest;
using OffscreenTarget = RendererTest;

// ---- Sprites ----------------------------------------------------------------------------

struct PivotCase {
  // A share of the size measured from the bottom left corner: (0, 0) puts that corner on the
  // position, (0.5, 0.5) the middle.
  Vec2 pivot;
};
std::ostream& operator<<(std::ostream& out, const PivotCase& c) {
  return out << "pivot (" << c.pivot.x << ", " << c.pivot.y << ")";
}

class SpriteQuad : public RendererTest, public ::testing::WithParamInterface<PivotCase> {};

// For pivot (1, 0.25) the sprite covers x from 1 - 4 = -3 to 1 and y from -2 - 0.75 = -2.75 to
// 0.25. The white border makes the ink reach each edge, so the ink bounds are the sprite's bounds,
// give or take a pixel where an edge falls between two.
TEST_P(SpriteQuad, landsOnItsWorldRectangle) {
  const Vec2 pivot = GetParam().pivot;
  const Vec2 position{1.0f, -2.0f};
  const Vec2 size{4.0f, 3.0f};
  sprite(kUnknown, position, size).pivot = pivot;
  draw();

  const float left = position.x - pivot.x * size.x;
  const float bottom = position.y - pivot.y * size.y;
  const Pixels expected = pixelsOf({left, bottom, left + size.x, bottom + size.y});
  const Ink ink = inkIn(everything());
  EXPECT_NEAR(ink.left, expected.x0, 1) << ink;
  EXPECT_NEAR(ink.right + 1, expected.x1, 1) << ink;
  EXPECT_NEAR(ink.top, expected.y0, 1) << ink;
  EXPECT_NEAR(ink.bottom + 1, expected.y1, 1) << ink;
}

INSTANTIATE_TEST_SUITE_P(Pivots, SpriteQuad,
                         ::testing::Values(PivotCase{{0.5f, 0.5f}}, PivotCase{{0.0f, 0.0f}}, PivotCase{{1.0f, 0.25f}}));

struct TurnCase {
  float degrees;
  Rect covered;  // world rectangle of a 4 x 2 sprite pivoted at its bottom left on the origin
};

std::ostream& operator<<(std::ostream& out, const TurnCase& c) { return out << c.degrees << " degrees"; }

class SpriteRotation : public RendererTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(SpriteRotation, turnsCounterClockwiseAboutThePivot) {
  DrawItem& item = sprite(kUnknown, {0.0f, 0.0f}, {4.0f, 2.0f});
  // With the pivot in a corner each turn moves the sprite to a different place, so a wrong
  // direction or centre shows in the bounds.
  item.pivot = {0.0f, 0.0f};
  item.rotation = GetParam().degrees;
  draw();

  const Pixels expected = pixelsOf(GetParam().covered);
  const Ink ink = inkIn(everything());
  EXPECT_NEAR(ink.left, expected.x0, 1) << ink;
  EXPECT_NEAR(ink.right + 1, expected.x1, 1) << ink;
  EXPECT_NEAR(ink.top, expected.y0, 1) << ink;
  EXPECT_NEAR(ink.bottom + 1, expected.y1, 1) << ink;
}

// A quarter turn counter-clockwise takes the corner (4, 0) to (0, 4) and (0, 2) to (-2, 0), so the
// sprite covers x from -2 to 0 and y from 0 to 4.
INSTANTIATE_TEST_SUITE_P(Angles, SpriteRotation,
                         ::testing::Values(TurnCase{90.0f, {-2.0f, 0.0f, 0.0f, 4.0f}},
                                           TurnCase{-90.0f, {0.0f, -4.0f, 2.0f, 0.0f}},
                                           TurnCase{180.0f, {-4.0f, -2.0f, 0.0f, 0.0f}}));

TEST_F(SpriteDrawing, negativeWidthMirrorsTheContent) {
  // A width that is no whole number of checker cells: the picture is not its own mirror.
  const Vec2 size{4.7f, 2.0f};
  DrawItem& item = sprite(kUnknown, {0.0f, 0.0f}, size);
  draw();
  // The area comes from the ink drawn, not from the world size, so that its first and last columns
  // are the picture's own and the mirrored index below lines up.
  const Ink drawn = inkIn(everything());
  const Pixels area{drawn.left, drawn.top, drawn.right + 1, drawn.bottom + 1};
  const std::vector<Rgba> plain = snapshot(area);
  // Only the sign changes. The mirrored picture must land on the same pixels as the plain one,
  // since the same area is read again.
  item.size.x = -size.x;
  draw();
  const std::vector<Rgba> mirrored = snapshot(area);

  const int width = area.x1 - area.x0;
  const int height = area.y1 - area.y0;
  int asymmetric = 0;
  int matching = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgba& here = plain[static_cast<std::size_t>(y * width + x)];
      const Rgba& across = plain[static_cast<std::size_t>(y * width + (width - 1 - x))];
      // Column x of the plain picture should appear at width - 1 - x in the mirrored one: with 85
      // columns, column 0 moves to 84.
      const Rgba& flipped = mirrored[static_cast<std::size_t>(y * width + (width - 1 - x))];
      // Counts where the plain picture differs from its own reflection. Without enough of these, a
      // renderer that ignored the sign would pass too.
      if (!here.near(across.r, across.g, across.b, 40)) ++asymmetric;
      if (here.near(flipped.r, flipped.g, flipped.b, 40)) ++matching;
    }
  }
  const int total = width * height;
  ASSERT_GT(asymmetric, total / 5) << "the picture must differ from its mirror for this to show anything";
  // Some pixels may miss, as cell edges can round to another pixel when mirrored.
  EXPECT_GT(matching, total * 95 / 100);
}

// A width of 0.001 units is about a fiftieth of a pixel. It must still give one or two columns of
// ink at full height, 54 pixels, rather than vanish.
TEST_F(SpriteDrawing, widthNearZeroDrawsAThinSliver) {
  DrawItem& item = sprite(kUnknown, {2.0f, 0.0f}, {0.001f, 3.0f});
  // The art keeps an ordinary width, so the sliver is a picture squeezed in drawing and not one
  // made almost without width.
  item.artSize = {2.0f, 3.0f};
  draw();
  const Ink ink = inkIn(everything());
  ASSERT_FALSE(ink.empty());
  EXPECT_LE(ink.right - ink.left + 1, 2) << ink;
  EXPECT_NEAR(ink.left, camera.worldToScreen({2.0f, 0.0f}).x, 1.0f) << ink;
  EXPECT_NEAR(ink.bottom - ink.top + 1, 3.0f * ppu(), 2.0f) << ink;
}

// ---- Radial fill ------------------------------------------------------------------------

enum Quarter : unsigned { TopRight = 1, TopLeft = 2, BottomLeft = 4, BottomRight = 8 };

// The amount is a share of the full circle and the origin an angle in degrees, with 0 at the right
// and 90 at the top. So 0.25 from 90 clockwise runs from the top to the right and covers the top
// right quarter.
struct SweepCase {
  float amount;
  float origin;
  bool clockwise;
  unsigned covered;  // Quarter bits
};

std::ostream& operator<<(std::ostream& out, const SweepCase& c) {
  return out << c.amount << " from " << c.origin << (c.clockwise ? " clockwise" : " counter-clockwise");
}

class Radial : public RendererTest {
 protected:
  // Each quarter about `centre` (of an 8-unit ring) less a margin along the cuts, where the
  // fan's edge may stray a pixel, is drawn or stays empty as `covered` says.
  void expectQuarters(Vec2 centre, unsigned covered, const std::string& what) const {
    // A quarter of a unit is 4.5 pixels on the default target.
    constexpr float kMargin = 0.25f;
    const struct {
      Quarter quarter;
      Rect area;
    } quarters[] = {{TopRight, {kMargin, kMargin, 4.0f, 4.0f}},
                    {TopLeft, {-4.0f, kMargin, -kMargin, 4.0f}},
                    {BottomLeft, {-4.0f, -4.0f, -kMargin, -kMargin}},
                    {BottomRight, {kMargin, -4.0f, 4.0f, -kMargin}}};
    for (const auto& q : quarters) {
      // The table's areas are relative to the ring's centre; this moves them to where the ring was
      // drawn.
      const Rect world{centre.x + q.area.left, centre.y + q.area.bottom, centre.x + q.area.right,
                       centre.y + q.area.top};
      const Pixels area = pixelsOf(world);
      const int total = (area.x1 - area.x0) * (area.y1 - area.y0);
      const Ink ink = inkIn(area);
      if (covered & q.quarter) {
        // The checker has black cells that do not count as ink, so even a full quarter falls well
        // short of its total.
        EXPECT_GT(ink.count, total / 3) << what << ": quarter " << q.quarter << " should be drawn";
      } else {
        EXPECT_EQ(ink.count, 0) << what << ": quarter " << q.quarter << " should stay empty; " << ink;
      }
    }
  }

  DrawItem& ring(Vec2 centre, const SweepCase& sweep) {
    DrawItem& item = sprite(kUnknown, centre, {8.0f, 8.0f});
    aim(item, sweep);
    return item;
  }
  // Static and separate from ring, so a test can turn an item that is already in the list to a new
  // sweep.
  static void aim(DrawItem& item, const SweepCase& sweep) {
    item.fillMethod = FillMethod::Radial360;
    item.fillAmount = sweep.amount;
    item.fillOrigin = sweep.origin;
    item.fillClockwise = sweep.clockwise;
  }
};

class RadialFill : public Radial, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(RadialFill, coversTheSweptQuartersOnly) {
  ring({0.0f, 0.0f}, GetParam());
  draw();
  expectQuarters({0.0f, 0.0f}, GetParam().covered, "alone");
}

// The redraw test below picks these by index up to 3, so keep at least four. The last one runs
// clockwise from the top through three quarters and leaves the top left empty.
const SweepCase kSweeps[] = {SweepCase{0.25f, 90.0f, true, TopRight}, SweepCase{0.25f, 90.0f, false, TopLeft},
                             SweepCase{0.5f, 0.0f, true, BottomRight | BottomLeft},
                             SweepCase{0.75f, 90.0f, true, TopRight | BottomRight | BottomLeft}};

// The renderer keeps what it made of a ring's last sweep: a ring whose fill, origin or
// direction moves shows the new sweep, and two rings of one picture in one frame their own.
TEST_F(Radial, aRingDrawnAgainShowsItsNewSweep) {
  DrawItem& left = ring({-10.0f, 0.0f}, kSweeps[0]);
  // The sweeps come out of order, so the covered part grows, shrinks and changes direction between
  // draws. Ending on the first one matters: the check of two rings below expects the left ring to
  // show it still.
  for (const SweepCase& sweep : {kSweeps[3], kSweeps[1], kSweeps[2], kSweeps[0]}) {
    aim(left, sweep);
    draw();
    std::ostringstream what;
    what << sweep;
    expectQuarters({-10.0f, 0.0f}, sweep.covered, what.str());
  }
  ring({10.0f, 0.0f}, kSweeps[3]);
  draw();
  expectQuarters({-10.0f, 0.0f}, kSweeps[0].covered, "the first of two");
  expectQuarters({10.0f, 0.0f}, kSweeps[3].covered, "the second of two");
}

// A countdown's ring moves by small steps, down and back up: each step changes only the
// pixels between the sweep shown and the new one, and must leave what a fresh draw shows.
TEST_F(Radial, aRingMovedInSmallStepsShowsWhatAFreshDrawShows) {
  // The covered bits are 0 because nothing reads them here; only the pixels are compared.
  DrawItem& item = ring({0.0f, 0.0f}, SweepCase{1.0f, 90.0f, true, 0});
  // Half a unit wider than the ring on each side, so pixels left behind just outside it are
  // compared too.
  const Pixels area = pixelsOf({-4.5f, -4.5f, 4.5f, 4.5f});
  // The fill goes from 1 down to about 0.308, then up until it is held at 0.999, then down to
  // about 0.835. So both directions are tested, and so is drawing again with an unchanged fill.
  for (const float step : {-0.0173f, 0.031f, -0.0041f}) {
    for (int i = 0; i < 40; ++i) {
      item.fillAmount = std::clamp(item.fillAmount + step, 0.01f, 0.999f);
      draw();
    }
    const std::vector<Rgba> stepped = snapshot(area);
    // An empty cache makes the next draw build the ring from nothing, which gives the picture to
    // compare the stepped one with.
    renderer.clearCache();
    draw();
    const std::vector<Rgba> fresh = snapshot(area);
    ASSERT_EQ(stepped.size(), fresh.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < fresh.size(); ++i) {
      // Adds 1 for a pixel with any channel off. There is no tolerance: a stepped ring must match
      // the fresh one exactly.
      differ += stepped[i].r != fresh[i].r || stepped[i].g != fresh[i].g || stepped[i].b != fresh[i].b;
    }
    EXPECT_EQ(differ, 0u) << "at fill " << item.fillAmount;
  }
}

INSTANTIATE_TEST_SUITE_P(Sweeps, RadialFill, ::testing::ValuesIn(kSweeps));

// ---- Alpha ------------------------------------------------------------------------------

TEST_F(CanvasAlpha, halvesThePictureOverBlack) {
  const Pixels area = pixelsOf({-3.0f, -2.0f, 3.0f, 2.0f});
  DrawItem& item = sprite(kUnknown, {0.0f, 0.0f}, {6.0f, 4.0f});
  draw();
  const std::vector<Rgba> opaque = snapshot(area);
  // The target behind the sprite is black, so half opacity should simply halve each channel: 255
  // becomes about 127.
  item.colour.a = 0.5f;
  draw();
  const std::vector<Rgba> faded = snapshot(area);

  int lit = 0;
  for (std::size_t i = 0; i < opaque.size(); ++i) {
    if (!opaque[i].black()) ++lit;
    ASSERT_TRUE(faded[i].near(opaque[i].r / 2, opaque[i].g / 2, opaque[i].b / 2, 3))
        << "pixel " << i << ": " << faded[i] << " from " << opaque[i];
  }
  // If nothing had been drawn, black would match black in the loop above; this makes sure that
  // there was a picture to fade.
  EXPECT_GT(lit, static_cast<int>(opaque.size()) / 3);
}

struct ShadeCase {
  float canvasAlpha;
  float kept;  // share of the picture below that shows through
};

std::ostream& operator<<(std::ostream& out, const ShadeCase& c) { return out << "canvas alpha " << c.canvasAlpha; }

class DimPanel : public RendererTest, public ::testing::WithParamInterface<ShadeCase> {};

TEST_P(DimPanel, darkensWhatLiesBelow) {
  if (!artKnows(kDim)) GTEST_SKIP() << "the art does not draw " << kDim << " yet";
  // The area is that of the lower picture, which lies wholly inside the 8 by 6 shade, so no edge
  // of the shade enters the comparison.
  const Pixels area = pixelsOf({-3.0f, -2.0f, 3.0f, 2.0f});
  sprite(kUnknown, {0.0f, 0.0f}, {6.0f, 4.0f});
  draw();
  const std::vector<Rgba> below = snapshot(area);
  sprite(kDim, {0.0f, 0.0f}, {8.0f, 6.0f}, Colour{1.0f, 1.0f, 1.0f, GetParam().canvasAlpha});
  draw();
  const std::vector<Rgba> dimmed = snapshot(area);

  // Black adds no light of its own, so what is left of each channel is its value below times the
  // share kept.
  const float kept = GetParam().kept;
  for (std::size_t i = 0; i < below.size(); ++i) {
    auto share = [kept](int v) { return static_cast<int>(std::lround(static_cast<float>(v) * kept)); };
    ASSERT_TRUE(dimmed[i].near(share(below[i].r), share(below[i].g), share(below[i].b), 4))
        << "pixel " << i << ": " << dimmed[i] << " from " << below[i];
  }
}

// The shade hides its 55 % opacity times the canvas alpha. At 0.5 that is 0.275, which keeps
// 0.725, so a white 255 below shows as about 185.
INSTANTIATE_TEST_SUITE_P(CanvasAlphas, DimPanel,
                         ::testing::Values(ShadeCase{1.0f, 0.45f}, ShadeCase{0.5f, 1.0f - 0.55f * 0.5f}));

// ---- The placeholder --------------------------------------------------------------------

TEST_F(Placeholder, drawsForAnUnknownNameAndLogsOnce) {
  sprite(kUnknown, {0.0f, 0.0f}, {6.0f, 6.0f});
  // A second size and another button look of the same unknown name, neither of which may log
  // again.
  sprite(kUnknown, {0.0f, 0.0f}, {2.0f, 2.0f}).look = platform::ButtonLook::Hover;
  for (int frame = 0; frame < 3; ++frame) draw();
  list.items[0].artSize = {3.0f, 3.0f};  // another size of the same name
  draw();

  const Pixels area = pixelsOf({-3.0f, -3.0f, 3.0f, 3.0f});
  // The middle of the left edge lies on the placeholder's white border.
  EXPECT_TRUE(at(area.x0, (area.y0 + area.y1) / 2).white()) << at(area.x0, (area.y0 + area.y1) / 2);
  int magenta = 0;
  int black = 0;
  // A patch half a unit in from the big picture's edges, where the checker must show both of its
  // colours.
  for (const Rgba& p : snapshot(pixelsOf({-2.5f, 0.5f, -0.5f, 2.5f}))) {
    magenta += p.near(255, 0, 255) ? 1 : 0;
    black += p.black() ? 1 : 0;
  }
  EXPECT_GT(magenta, 0);
  EXPECT_GT(black, 0);
  // One line in all, after four frames, two sprites and three sizes: the warning belongs to the
  // name, not to a picture or a frame.
  EXPECT_EQ(logLinesAbout(kUnknown), 1u);

  // A different unknown name must still get a line of its own.
  sprite("test/another-unknown", {5.0f, 0.0f}, {1.0f, 1.0f});
  draw();
  draw();
  EXPECT_EQ(logLinesAbout("test/another-unknown"), 1u);
}

// ---- Letterbox --------------------------------------------------------------------------

struct BarCase {
  int width;
  int height;
  // The expected view in pixels; what lies outside it are the bars.
  Viewport view;
  float rotation;  // of the picture that covers everything
};

std::ostream& operator<<(std::ostream& out, const BarCase& c) {
  return out << c.width << "x" << c.height << " turned " << c.rotation;
}

class Letterbox : public RendererTest, public ::testing::WithParamInterface<BarCase> {
 protected:
  // GoogleTest sets the parameter before it constructs the fixture, so GetParam can already choose
  // the target's size here.
  Letterbox() : RendererTest(GetParam().width, GetParam().height) {}
};

TEST_P(Letterbox, barsStayBlack) {
  const BarCase bars = GetParam();
  const Viewport& view = camera.viewport();
  ASSERT_EQ(view.x, bars.view.x);
  ASSERT_EQ(view.y, bars.view.y);
  ASSERT_EQ(view.width, bars.view.width);
  ASSERT_EQ(view.height, bars.view.height);

  // Turned by any angle, an 80 by 80 square still covers a circle of radius 40 about its centre.
  // The widest view, 21:9 at 20 units high, has corners only about 25 units away, so the picture
  // would cover the bars too if nothing clipped it.
  sprite(kUnknown, {0.0f, 0.0f}, {80.0f, 80.0f}).rotation = bars.rotation;
  draw();

  const Pixels inside{view.x, view.y, view.x + view.width, view.y + view.height};
  int inkOutside = 0;
  for (int y = 0; y < bars.height; ++y) {
    for (int x = 0; x < bars.width; ++x) {
      const bool in = x >= inside.x0 && x < inside.x1 && y >= inside.y0 && y < inside.y1;
      if (!in && !at(x, y).black()) ++inkOutside;
    }
  }
  EXPECT_EQ(inkOutside, 0);
  // The picture reaches every edge of the view.
  const Ink leftColumn = inkIn(Pixels{inside.x0, inside.y0, inside.x0 + 1, inside.y1});
  const Ink rightColumn = inkIn(Pixels{inside.x1 - 1, inside.y0, inside.x1, inside.y1});
  const Ink topRow = inkIn(Pixels{inside.x0, inside.y0, inside.x1, inside.y0 + 1});
  const Ink bottomRow = inkIn(Pixels{inside.x0, inside.y1 - 1, inside.x1, inside.y1});
  // A fifth is enough, since the black cells of the checker leave gaps in the ink along an edge.
  EXPECT_GT(leftColumn.count, view.height / 5);
  EXPECT_GT(rightColumn.count, view.height / 5);
  EXPECT_GT(topRow.count, view.width / 5);
  EXPECT_GT(bottomRow.count, view.width / 5);
}

// At 21:9 a height of 200 gives a width of 466.7, so 467, and half of the remaining 133 puts the
// view at 66. At 4:3 a width of 300 gives a height of 225, and half of the remaining 75 puts it at
// 37.
INSTANTIATE_TEST_SUITE_P(Aspects, Letterbox,
                         ::testing::Values(BarCase{600, 200, {66, 0, 467, 200}, 0.0f},  // 3:1, clamped at 21:9
                                           BarCase{600, 200, {66, 0, 467, 200}, 30.0f},
                                           BarCase{300, 300, {0, 37, 300, 225}, 0.0f},  // 1:1, clamped at 4:3
                                           BarCase{300, 300, {0, 37, 300, 225}, 30.0f}));

// ---- Draw order -------------------------------------------------------------------------

TEST_F(DrawOrder, laterItemCoversEarlierOne) {
  // The small picture's white border, unless the big one covers it.
  const Vec2 smallBorder{-1.0f + 0.5f / ppu(), 0.25f};
  sprite(kUnknown, {0.0f, 0.0f}, {8.0f, 8.0f});
  sprite(kUnknown, {0.0f, 0.0f}, {2.0f, 2.0f});
  draw();
  EXPECT_TRUE(at(smallBorder).white()) << at(smallBorder);

  // The list's order alone decides what lies on top. Now the point falls inside the big picture,
  // three units from its border, so it can't be white.
  std::swap(list.items[0], list.items[1]);
  draw();
  EXPECT_FALSE(at(smallBorder).white()) << at(smallBorder);
}

// Both quads use one picture, so a renderer that gathered them into a single batch would draw the
// label before or after both. The label must stay under the second quad.
TEST_F(DrawOrder, textBetweenTwoQuadsOfOneTextureStaysBetween) {
  const Rect box{-3.0f, -1.0f, 3.0f, 1.0f};
  const Pixels area = pixelsOf(box);
  sprite(kUnknown, {0.0f, 0.0f}, {8.0f, 8.0f});
  draw();
  const std::vector<Rgba> plain = snapshot(area);

  label("HIDDEN", {0.0f, 0.0f}, {6.0f, 2.0f}, TextAlign::MiddleCenter);
  draw();
  ASSERT_NE(snapshot(area).size(), 0u);
  // Same place and size as the first quad, so if it hides the label the area must look as it did
  // before the label was added.
  sprite(kUnknown, {0.0f, 0.0f}, {8.0f, 8.0f});
  draw();
  const std::vector<Rgba> covered = snapshot(area);
  for (std::size_t i = 0; i < plain.size(); ++i) {
    ASSERT_TRUE(covered[i].near(plain[i].r, plain[i].g, plain[i].b, 2)) << "pixel " << i << ": " << covered[i];
  }
}

// ---- Text -------------------------------------------------------------------------------

struct AlignCase {
  TextAlign alignment;
  float anchor;  // share of the box's width where the ink should sit: 0 its left, 1 its right
};

std::ostream& operator<<(std::ostream& out, const AlignCase& c) { return out << "anchor " << c.anchor; }

class TextAlignment : public RendererTest, public ::testing::WithParamInterface<AlignCase> {};

// The box runs from pixel 212 to 356, 144 wide. For centred ink 50 wide the expected left is 212 +
// 0.5 * (144 - 50) = 259.
TEST_P(TextAlignment, putsInkAtTheBoxSide) {
  const Rect box{-6.0f, -1.0f, 2.0f, 1.0f};
  DrawItem& item = label("Razuzo", box.centre(), {box.width(), box.height()}, GetParam().alignment);
  item.colour = {1.0f, 1.0f, 1.0f, 1.0f};
  draw();

  const Pixels area = pixelsOf(box);
  // Measured over the whole target, so ink that strays out of the box is caught as well.
  const Ink ink = inkIn(everything());
  ASSERT_FALSE(ink.empty());
  EXPECT_GE(ink.left, area.x0);
  EXPECT_LT(ink.right, area.x1);
  const float anchor = GetParam().anchor;
  const float inkWidth = static_cast<float>(ink.right - ink.left + 1);
  const float expectedLeft = static_cast<float>(area.x0) + anchor * (static_cast<float>(area.x1 - area.x0) - inkWidth);
  // A few pixels of slack, since a glyph's ink need not start right at the edge of its advance.
  EXPECT_NEAR(static_cast<float>(ink.left), expectedLeft, 3.0f) << ink;
  // A line is as high as its font size: the capitals take most of it.
  EXPECT_GT(static_cast<float>(ink.bottom - ink.top + 1), 0.6f * ppu()) << ink;
  EXPECT_LE(static_cast<float>(ink.bottom - ink.top + 1), 1.0f * ppu()) << ink;
}

INSTANTIATE_TEST_SUITE_P(Alignments, TextAlignment,
                         ::testing::Values(AlignCase{TextAlign::MiddleLeft, 0.0f},
                                           AlignCase{TextAlign::MiddleCenter, 0.5f},
                                           AlignCase{TextAlign::MiddleRight, 1.0f}));

struct FitCase {
  // Used as the test's name and in a file name, so it must be unique and made of letters, digits
  // and underscores.
  const char* name;
  const char* text;
  Vec2 box;
  bool wrap;
  float outline;
};

std::ostream& operator<<(std::ostream& out, const FitCase& c) { return out << c.name; }

class TextFit : public RendererTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(TextFit, neverLeavesItsBox) {
  const FitCase fit = GetParam();
  const Vec2 centre{1.0f, 0.5f};
  DrawItem& item = label(fit.text, centre, fit.box, TextAlign::MiddleLeft);
  item.text.wrap = fit.wrap;
  item.text.outlineWidth = fit.outline;
  // Grey, well above the limit for black, so the outline counts as ink and must stay in the box
  // too.
  item.text.outlineColour = {0.5f, 0.5f, 0.5f, 1.0f};
  draw();
  // Saved before the checks, so the picture is there to look at even when they fail.
  save(std::string("text_fit_") + fit.name);

  const Rect box{centre.x - fit.box.x / 2, centre.y - fit.box.y / 2, centre.x + fit.box.x / 2,
                 centre.y + fit.box.y / 2};
  const Pixels area = pixelsOf(box);
  const Ink ink = inkIn(everything());
  ASSERT_FALSE(ink.empty());
  // One pixel of slack on each side. The right and bottom ink is inclusive, so being equal to x1
  // or y1 is already one pixel beyond the box.
  EXPECT_GE(ink.left, area.x0 - 1) << ink;
  EXPECT_LE(ink.right, area.x1) << ink;
  EXPECT_GE(ink.top, area.y0 - 1) << ink;
  EXPECT_LE(ink.bottom, area.y1) << ink;
  // Shrunk to the box, not cut at it: the ink still spans most of the box one way.
  const float spanX = static_cast<float>(ink.right - ink.left + 1) / static_cast<float>(area.x1 - area.x0);
  const float spanY = static_cast<float>(ink.bottom - ink.top + 1) / static_cast<float>(area.y1 - area.y0);
  // The larger of the two spans counts, because a long single line fills the width but little of
  // the height, and a tall wrapped text the reverse.
  EXPECT_GT(std::max(spanX, spanY), 0.6f) << ink;
}

// The cases shrink for different reasons: a line too wide, wrapped lines too tall together, and
// one word that wrapping cannot break at a space. The outlined ones must fit their outline in the
// box as well.
INSTANTIATE_TEST_SUITE_P(
    Boxes, TextFit,
    ::testing::Values(
        FitCase{"single", "A rather long label for a tiny box", {3.0f, 1.2f}, false, 0.0f},
        FitCase{"singleOutlined", "A rather long label for a tiny box", {3.0f, 1.2f}, false, 0.1f},
        FitCase{"wrappedTooTall", "A rather long label wrapped in a tiny box", {3.0f, 1.5f}, true, 0.0f},
        FitCase{"wrappedOutlined", "A rather long label wrapped in a tiny box", {3.0f, 1.5f}, true, 0.1f},
        FitCase{"longWord", "Supercalifragilistic", {2.0f, 4.0f}, true, 0.0f},
        FitCase{"wrappedBelowSmallestSize", "A rather long label wrapped in a tiny box", {2.0f, 0.4f}, true, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

class WrappedText : public RendererTest, public ::testing::WithParamInterface<AlignCase> {
 public:
  // Bands of inked rows, one a line; the words have no descenders, so lines do not touch.
  std::vector<Ink> bands(const Pixels& area) const {
    std::vector<Ink> found;
    bool inLine = false;
    for (int y = area.y0; y < area.y1; ++y) {
      const Ink row = inkIn(Pixels{area.x0, y, area.x1, y + 1});
      if (row.empty()) {
        // An empty row closes the band, so the next inked row starts a new one.
        inLine = false;
        continue;
      }
      if (!inLine) found.emplace_back();
      inLine = true;
      Ink& band = found.back();
      // Adding the row's two ends is enough to widen the bounds. The band's count is therefore not
      // a number of pixels.
      band.add(row.left, y);
      band.add(row.right, y);
    }
    return found;
  }
};

TEST_P(WrappedText, stacksAlignedLinesCentredInTheBox) {
  // The box's centre is at y = 1, not at the middle of the world, so text centred on the target
  // instead of the box would fail the last check.
  const Rect box{-4.0f, -3.0f, 4.0f, 5.0f};
  DrawItem& item =
      label("one two three four five six", box.centre(), {box.width(), box.height()}, GetParam().alignment);
  item.text.wrap = true;
  draw();
  save("text_wrapped");

  const Pixels area = pixelsOf(box);
  const std::vector<Ink> lines = bands(area);
  ASSERT_GE(lines.size(), 2u);
  const float anchor = GetParam().anchor;
  // Each line is aligned by its own width, so a short line is checked against the box and not
  // against the longest line.
  for (const Ink& line : lines) {
    const float width = static_cast<float>(line.right - line.left + 1);
    const float expectedLeft = static_cast<float>(area.x0) + anchor * (static_cast<float>(area.x1 - area.x0) - width);
    EXPECT_NEAR(static_cast<float>(line.left), expectedLeft, 3.0f) << line;
    // Lines at the font size: no shrink when they fit.
    EXPECT_GT(static_cast<float>(line.bottom - line.top + 1), 0.6f * ppu()) << line;
  }
  // Measures the block from the top of the first line's ink to the bottom of the last. The quarter
  // of a unit allowed covers the uneven space that letters leave above and below them.
  const float middle = static_cast<float>(lines.front().top + lines.back().bottom) * 0.5f;
  EXPECT_NEAR(middle, static_cast<float>(area.y0 + area.y1) * 0.5f, 0.25f * ppu());
}

INSTANTIATE_TEST_SUITE_P(Alignments, WrappedText,
                         ::testing::Values(AlignCase{TextAlign::MiddleLeft, 0.0f},
                                           AlignCase{TextAlign::MiddleCenter, 0.5f},
                                           AlignCase{TextAlign::MiddleRight, 1.0f}));

TEST_F(TextOutline, drawsDarkInkAroundWhiteText) {
  const Rect box{-6.0f, -2.0f, 6.0f, 2.0f};
  DrawItem& item = label("HOH", box.centre(), {box.width(), box.height()}, TextAlign::MiddleCenter, 2.0f);
  // Drawn without an outline first, to give the bounds and the pixel count that the outlined text
  // is compared with.
  draw();
  const Ink plain = inkIn(box);

  item.text.outlineWidth = 0.15f;  // about 3 pixels
  item.text.outlineColour = {0.25f, 0.25f, 0.25f, 1.0f};
  draw();
  save("text_outline");
  const Ink outlined = inkIn(box);
  // 0.15 * 18 is 2.7, so 3 pixels: the outline must add that much on each of the four sides.
  const int rim = static_cast<int>(std::lround(0.15f * ppu()));
  EXPECT_NEAR(outlined.left, plain.left - rim, 1) << outlined;
  EXPECT_NEAR(outlined.right, plain.right + rim, 1) << outlined;
  EXPECT_NEAR(outlined.top, plain.top - rim, 1) << outlined;
  EXPECT_NEAR(outlined.bottom, plain.bottom + rim, 1) << outlined;

  int dark = 0;
  int white = 0;
  for (const Rgba& p : snapshot(pixelsOf(box))) {
    // The outline colour 0.25 is 64 of 255, far enough from both black and white to count it apart
    // from the background and the glyphs.
    dark += p.near(64, 64, 64, 8) ? 1 : 0;
    white += p.white() ? 1 : 0;
  }
  EXPECT_GT(dark, plain.count / 4);
  EXPECT_GT(white, plain.count / 2);  // the glyphs lie on top
}

TEST_F(TextCache, rendersUnchangedLinesOnce) {
  label("one two three four", {0.0f, 0.0f}, {4.0f, 6.0f}, TextAlign::MiddleCenter).text.wrap = true;
  label("Total 100", {0.0f, 5.0f}, {6.0f, 1.0f}, TextAlign::MiddleCenter).text.outlineWidth = 0.05f;
  draw();
  const auto first = renderer.cacheSizes();
  EXPECT_GE(first.lines, 4u);  // two or more wrapped lines, a line and its outline
  // Each cached line was rendered exactly once in the first frame.
  EXPECT_EQ(first.linesRendered, first.lines);
  for (int frame = 0; frame < 5; ++frame) draw();
  EXPECT_EQ(renderer.cacheSizes().linesRendered, first.linesRendered);

  list.items[1].text.text = "Total 200";
  draw();
  // The changed label costs two renders, its text and its outline; the wrapped lines come from the
  // cache.
  EXPECT_EQ(renderer.cacheSizes().linesRendered, first.linesRendered + 2);
}

// A label outside the region being redrawn is still in the list, so the cache must not let its
// line go for lack of use, however many such frames pass.
TEST_F(TextCache, keepsLinesOutsideRedrawnRegions) {
  label("Total 100", {-5.0f, 0.0f}, {6.0f, 1.0f}, TextAlign::MiddleCenter);
  draw();
  const auto first = renderer.cacheSizes();
  // Far longer than lines are kept unused, drawing only a corner the label is not in.
  const SDL_Rect corner{0, 0, 8, 8};
  for (std::uint64_t frame = 0; frame < 2 * platform::sdl::TextRenderer::kFramesKept; ++frame) {
    renderer.drawRegion(list, camera, corner);
  }
  // A full draw needs the label again, and an unchanged count shows that its line was still there.
  draw();
  EXPECT_EQ(renderer.cacheSizes().linesRendered, first.linesRendered);
}

TEST_F(PictureCache, makesPreparedPicturesOnce) {
  sprite(kUnknown, {0.0f, 0.0f}, {2.0f, 2.0f});
  sprite(kUnknown, {3.0f, 0.0f}, {2.0f, 2.0f});
  sprite(kUnknown, {0.0f, 3.0f}, {1.0f, 1.0f});
  // The first two sprites share a name and a size, so they need one picture between them, and the
  // smaller one needs a second. The repeated call finds both and makes none.
  EXPECT_EQ(renderer.prepare(list, camera), 2);
  EXPECT_EQ(renderer.prepare(list, camera), 0);
  draw();
  // Drawing uses exactly the prepared pictures; a third would mean that prepare and draw disagree
  // about the size needed.
  EXPECT_EQ(renderer.cacheSizes().pictures, 2u);
  EXPECT_EQ(logLinesAbout(kUnknown), 1u);
}

// A sprite drawn at half its art's size (a chip on the table) is drawn from its picture at
// the drawn size when one was made ahead, as that picture drawn unscaled; without one it
// takes its art's size, and a drawn size is never made for it.
TEST_F(PictureCache, aScaledSpriteUsesAPictureMadeAtItsDrawnSize) {
  const std::string chip = razuzo::content::sprite(Art::Chip, 3).name;
  if (!artKnows(chip)) GTEST_SKIP() << "no chip art";
  const Pixels area = pixelsOf({-1.0f, -1.0f, 1.0f, 1.0f});
  // Art size and drawn size are equal here, so this draw puts an unscaled picture of one unit in
  // the cache.
  sprite(chip, {0.0f, 0.0f}, {1.0f, 1.0f});
  draw();
  const std::vector<Rgba> unscaled = snapshot(area);
  ASSERT_EQ(renderer.cacheSizes().pictures, 1u);

  // Only the art size changes, which makes the sprite one drawn at half size while a picture of
  // its drawn size is already cached.
  list.items.front().artSize = {2.0f, 2.0f};
  draw();
  EXPECT_EQ(renderer.cacheSizes().pictures, 1u) << "made its art's size though its drawn size was there";
  const std::vector<Rgba> scaled = snapshot(area);
  for (std::size_t i = 0; i < scaled.size(); ++i) {
    // A tolerance of 0: the pixels must be identical, as the same picture is drawn unscaled both
    // times.
    ASSERT_TRUE(scaled[i].near(unscaled[i].r, unscaled[i].g, unscaled[i].b, 0)) << "pixel " << i;
  }

  renderer.clearCache();
  // With the cache empty the first frame makes the art's size. The second shows that no picture at
  // the drawn size is added later.
  for (int frame = 0; frame < 2; ++frame) draw();
  EXPECT_EQ(renderer.cacheSizes().pictures, 1u);
  EXPECT_EQ(renderer.prepare(list, camera), 0) << "not drawn from its art's size";
}

// ---- The off-screen target --------------------------------------------------------------

TEST_F(OffscreenTarget, savedPngHoldsThePixels) {
  sprite(kUnknown, {0.0f, 0.0f}, {6.0f, 6.0f});
  // Adds a picture of real art where there is one; the comparison below works with or without it.
  if (artKnows(kWhiteCard)) sprite(kWhiteCard, {-10.0f, 0.0f}, {4.0f, 5.6f});
  draw();
  const std::string path = std::string(RAZUZO_TEST_OUTPUT) + "/renderer_saved.png";
  ASSERT_TRUE(target.savePng(path));

  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // Brings the file's pixels into the packing that target.pixel uses, red in the top byte, so
  // whole values can be compared, alpha included. The result is a new surface, so the loaded one
  // can be freed right after.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA8888, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgba, nullptr);
  ASSERT_EQ(rgba->w, target.width());
  ASSERT_EQ(rgba->h, target.height());
  int differing = 0;
  for (int y = 0; y < rgba->h; y += 3) {
    // The pitch is a row's length in bytes and may include padding, so the step to row y is made
    // on a byte pointer before the cast to pixels.
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(rgba->pixels) +
                                                             static_cast<std::ptrdiff_t>(y) * rgba->pitch);
    // Every third pixel of every third row is compared, a ninth of the picture.
    for (int x = 0; x < rgba->w; x += 3) differing += row[x] == target.pixel(x, y) ? 0 : 1;
  }
  SDL_FreeSurface(rgba);
  EXPECT_EQ(differing, 0);
  // Reading outside the target gives 0 rather than touching memory beyond it; the two checks sit
  // one step past the left and bottom edges.
  EXPECT_EQ(target.pixel(-1, 0), 0u);
  EXPECT_EQ(target.pixel(0, target.height()), 0u);
}

}  // namespace
