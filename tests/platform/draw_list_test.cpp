/*
 * Builds small object trees in an engine, turns them into a draw list and checks what a renderer
 * and the input code would read from it. The first tests fix the order, layer and presence of
 * items; the next ones their rectangles, colours, text sizes and radial fill. The press tests
 * probe the same list with hitTest, so drawing order also decides which button answers. The camera
 * tests at the end stand apart and check the mapping between world units and screen pixels. A list
 * is a snapshot: after a component changes, the tests build again before reading the result.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <tuple>

#include "platform/button.h"
#include "platform/camera.h"
#include "platform/canvas_group.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/image_element.h"
#include "platform/slider.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"

using namespace platform;

namespace {

// Names the component to add, not the kind of item it yields: an ImageElement is listed as
// DrawKind::Sprite, as the button test below relies on.
enum class Kind { Sprite, Image, Text };

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::Sprite: return "Sprite";
    case Kind::Image: return "Image";
    case Kind::Text: return "Text";
  }
  // Reached only by a value outside the three enumerators; the switch has no default.
  return "?";
}

Drawable& addDrawable(GameObject& object, Kind kind) {
  switch (kind) {
    case Kind::Sprite: return object.addComponent<SpriteView>();
    case Kind::Image: return object.addComponent<ImageElement>();
    case Kind::Text: break;
  }
  // Text leaves the switch by its break and is handled here, because a label needs content set
  // before it can serve as a drawable in the order tests.
  auto& label = object.addComponent<TextLabel>();
  label.text = "x";  // an empty label is not drawn
  return label;
}

// Position in the list of the object's first item of any kind; -1 when absent.
int at(const DrawList& list, const GameObject& object) {
  // Stops at the first match, so for an object with several items, such as a button's face and hit
  // area, the result is the position of the one drawn first.
  for (std::size_t index = 0; index < list.items.size(); ++index) {
    if (list.items[index].object == &object) return static_cast<int>(index);
  }
  return -1;
}

// ---- order ----

class DrawOrder : public ::testing::TestWithParam<std::tuple<Kind, Kind>> {};

TEST_P(DrawOrder, layerBeatsSortingOrderBeatsTreeOrder) {
  const auto [firstKind, secondKind] = GetParam();
  Engine engine;
  GameObject& first = engine.createObject("first");
  Drawable& a = addDrawable(first, firstKind);
  GameObject& second = engine.createObject("second");
  Drawable& b = addDrawable(second, secondKind);

  // Built as a window builds it, over the last frame's list and order.
  DrawList list;
  DrawListScratch scratch;
  // The same list and scratch go into all three builds, so items or ordering left over from an
  // earlier build would show up as a wrong position in the next one.
  buildDrawList(engine, list, scratch);
  EXPECT_LT(at(list, first), at(list, second)) << "equal layer and order: tree order";

  // The first object comes earlier in the tree, so only its higher sorting order can move it
  // behind the second in the list, which means it is drawn later and on top.
  a.sortingOrder = 1;
  buildDrawList(engine, list, scratch);
  EXPECT_GT(at(list, first), at(list, second)) << "sorting order beats tree order";

  // The first drawable keeps its sorting order of 1, so the second has to overtake it by layer
  // alone.
  b.layer = 1;
  buildDrawList(engine, list, scratch);
  EXPECT_GT(at(list, second), at(list, first)) << "layer beats sorting order";
  EXPECT_EQ(list.items[static_cast<std::size_t>(at(list, second))].layer, 1);
}

// Combine pairs each of the three kinds with each, the same kind twice included, which makes 9
// cases. The lambda names them after the pair, for example SpriteThenText, since test names must
// be unique within the suite.
INSTANTIATE_TEST_SUITE_P(AllKinds, DrawOrder,
                         ::testing::Combine(::testing::Values(Kind::Sprite, Kind::Image, Kind::Text),
                                            ::testing::Values(Kind::Sprite, Kind::Image, Kind::Text)),
                         [](const auto& info) {
                           return std::string(kindName(std::get<0>(info.param))) + "Then" +
                                  kindName(std::get<1>(info.param));
                         });

TEST(DrawList, equalLayerAndOrderFollowPreOrderParentsBeforeChildrenSiblingsInOrder) {
  Engine engine;
  GameObject& parent = engine.createObject("parent");
  // The label is added before the sprite on purpose: the first item must then be text, which shows
  // that component order is kept and that kinds are not grouped.
  parent.addComponent<TextLabel>().text = "title";
  parent.addComponent<SpriteView>();
  GameObject& firstChild = engine.createObject("firstChild", &parent);
  firstChild.addComponent<SpriteView>();
  GameObject& grandchild = engine.createObject("grandchild", &firstChild);
  grandchild.addComponent<ImageElement>();
  GameObject& secondChild = engine.createObject("secondChild", &parent);
  secondChild.addComponent<SpriteView>();
  GameObject& nextRoot = engine.createObject("nextRoot");
  nextRoot.addComponent<SpriteView>();

  const DrawList list = buildDrawList(engine);
  // The parent gives two items and the four other objects one each, 6 in all. It is an ASSERT
  // because the lines below index up to 5.
  ASSERT_EQ(list.items.size(), 6u);
  EXPECT_EQ(list.items[0].kind, DrawKind::Text) << "an object's drawables keep their component order";
  EXPECT_EQ(list.items[0].object, &parent);
  EXPECT_EQ(list.items[1].object, &parent);
  EXPECT_EQ(list.items[2].object, &firstChild);
  EXPECT_EQ(list.items[3].object, &grandchild);
  EXPECT_EQ(list.items[4].object, &secondChild);
  EXPECT_EQ(list.items[5].object, &nextRoot);
}

TEST(DrawList, canvasLayerIsInheritedBySubtreeUnlessADrawableNamesItsOwn) {
  Engine engine;
  GameObject& bare = engine.createObject("bare");
  bare.addComponent<SpriteView>();
  GameObject& canvas = engine.createObject("canvas");
  canvas.addComponent<Canvas>().layer = 3;
  canvas.addComponent<ImageElement>();
  GameObject& inherits = engine.createObject("inherits", &canvas);
  GameObject& deep = engine.createObject("deep", &inherits);
  deep.addComponent<TextLabel>().text = "deep";
  GameObject& own = engine.createObject("own", &canvas);
  // A layer lower than the canvas's 3, so the test can tell an explicit layer that replaces the
  // inherited one from a rule that takes the higher of the two.
  own.addComponent<SpriteView>().layer = 1;
  GameObject& nested = engine.createObject("nested", &canvas);
  nested.addComponent<Canvas>().layer = 5;
  GameObject& nestedChild = engine.createObject("nestedChild", &nested);
  nestedChild.addComponent<SpriteView>();
  GameObject& afterNested = engine.createObject("afterNested", &canvas);
  afterNested.addComponent<SpriteView>();
  GameObject& offCanvas = engine.createObject("offCanvas", &canvas);
  offCanvas.addComponent<Canvas>().layer = 9;
  // Layer 9 would be the highest in the scene, so if the disabled canvas still counted, its sprite
  // would show 9 and also take the last place in the list.
  offCanvas.getComponent<Canvas>()->setEnabled(false);
  offCanvas.addComponent<SpriteView>();

  const DrawList list = buildDrawList(engine);
  auto layerOf = [&](const GameObject& object) {
    const int index = at(list, object);
    // An absent object gives -100, which matches none of the layers expected below, so a missing
    // item fails the comparison instead of passing as some layer.
    return index < 0 ? -100 : list.items[static_cast<std::size_t>(index)].layer;
  };
  EXPECT_EQ(layerOf(bare), 0);
  EXPECT_EQ(layerOf(canvas), 3) << "a canvas applies to drawables on its own object";
  EXPECT_EQ(layerOf(deep), 3);
  EXPECT_EQ(layerOf(own), 1);
  EXPECT_EQ(layerOf(nestedChild), 5);
  EXPECT_EQ(layerOf(afterNested), 3) << "a nested canvas ends with its subtree";
  EXPECT_EQ(layerOf(offCanvas), 3) << "a disabled canvas sets no layer";
  // Layer 5 is the highest in use, so this sprite comes last although two objects with drawables
  // follow it in the tree.
  EXPECT_EQ(list.items.back().object, &nestedChild);
}

TEST(DrawList, leavesOutInactiveObjectsTheirSubtreesDisabledDrawablesAndEmptyText) {
  Engine engine;
  GameObject& hidden = engine.createObject("hidden");
  hidden.addComponent<SpriteView>();
  GameObject& underHidden = engine.createObject("underHidden", &hidden);
  underHidden.addComponent<ImageElement>();
  GameObject& visible = engine.createObject("visible");
  SpriteView& off = visible.addComponent<SpriteView>();
  visible.addComponent<TextLabel>();  // no text
  visible.addComponent<ImageElement>().sprite.name = "shown";
  GameObject& child = engine.createObject("child", &visible);
  child.addComponent<TextLabel>().text = "label";
  hidden.setActive(false);
  off.setEnabled(false);

  const DrawList list = buildDrawList(engine);
  EXPECT_EQ(at(list, hidden), -1);
  EXPECT_EQ(at(list, underHidden), -1) << "an active child of an inactive parent is hidden";
  // Of the visible object's three drawables only the picture remains, as the sprite is disabled
  // and the label empty; the child's label is the second item.
  ASSERT_EQ(list.items.size(), 2u);
  EXPECT_EQ(list.items[0].object, &visible);
  EXPECT_EQ(list.items[0].sprite, "shown");
  EXPECT_EQ(list.items[1].object, &child);
  EXPECT_EQ(list.items[1].text.text, "label");

  hidden.setActive(true);
  // The two pictures of the reactivated branch join the two items from before. The disabled sprite
  // and the empty label still stay out, or the count would be 6.
  EXPECT_EQ(buildDrawList(engine).items.size(), 4u) << "shown again once reactivated";
}

TEST(DrawList, buttonFaceShowsTheButtonsLookAndIsFollowedByItsHitArea) {
  Engine engine;
  GameObject& object = engine.createObject("button");
  object.addComponent<ImageElement>().sprite.name = "face";
  Button& button = object.addComponent<Button>();

  // The rows also fix which state wins when several hold: pressed beats hovered, and a button that
  // is not interactable looks disabled even while hovered and pressed.
  const std::tuple<bool, bool, bool, ButtonLook> looks[] = {
      {true, false, false, ButtonLook::Normal},
      {true, true, false, ButtonLook::Hover},
      {true, true, true, ButtonLook::Pressed},
      {false, true, true, ButtonLook::Disabled},
  };
  for (const auto& [interactable, hovered, pressed, look] : looks) {
    button.interactable = interactable;
    button.hovered = hovered;
    button.pressed = pressed;
    const DrawList list = buildDrawList(engine);
    const DrawItem* face = list.find(&object, DrawKind::Sprite);
    const DrawItem* hit = list.find(&object, DrawKind::Hit);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(face->look, look);
    // The hit area has to sit directly after its face, so that whatever is drawn over the face
    // also lies over the area that takes the press.
    EXPECT_EQ(list.indexOf(hit), list.indexOf(face) + 1);
    EXPECT_TRUE(hit->sprite.empty()) << "a hit area draws nothing";
    EXPECT_EQ(hit->hit, HitKind::Button);
    // A disabled button still gets its hit area, only marked as not interactable; that is what
    // lets it shield a button beneath it in the hit tests below.
    EXPECT_EQ(hit->interactable, interactable);
  }
}

// ---- geometry ----

void expectRect(const Rect& actual, const Rect& expected) {
  // Rotation and scaling leave small float errors, so the edges are compared within a tolerance
  // and not exactly. A Rect is written in the order left, bottom, right, top.
  EXPECT_NEAR(actual.left, expected.left, 1e-4f);
  EXPECT_NEAR(actual.bottom, expected.bottom, 1e-4f);
  EXPECT_NEAR(actual.right, expected.right, 1e-4f);
  EXPECT_NEAR(actual.top, expected.top, 1e-4f);
}

TEST(DrawList, rectangleStandsOnWorldPositionSizedByWorldScaleMirroredWhenNegative) {
  Engine engine;
  GameObject& parent = engine.createObject("parent");
  parent.setLocalPosition({2.0f, 3.0f, 0.0f});
  parent.setLocalScale({2.0f, 2.0f, 1.0f});
  GameObject& object = engine.createObject("object", &parent);
  object.setLocalPosition({1.0f, 1.0f, 0.0f});
  object.setLocalScale({-1.0f, 0.5f, 1.0f});
  SpriteView& sprite = object.addComponent<SpriteView>();
  sprite.size = {3.0f, 2.0f};
  sprite.pivot = {0.0f, 1.0f};  // top left on the position

  const DrawList list = buildDrawList(engine);
  const DrawItem* item = list.find(&object);
  ASSERT_NE(item, nullptr);
  // The parent's scale also stretches the child's offset: 2 + 2 * 1 = 4 across and 3 + 2 * 1 = 5
  // up.
  EXPECT_EQ(item->position, (Vec2{4.0f, 5.0f}));
  // The scales multiply to -2 and 1, so a 3 by 2 sprite becomes -6 by 2. The minus sign is kept to
  // tell the renderer of the mirroring, while artSize stays at the unscaled 3 by 2.
  EXPECT_EQ(item->size, (Vec2{-6.0f, 2.0f}));
  EXPECT_EQ(item->pivot, (Vec2{0.0f, 1.0f}));
  EXPECT_EQ(item->artSize, (Vec2{3.0f, 2.0f}));
  // The mirrored rectangle reaches left of its pivot and down from its top edge.
  expectRect(item->bounds, {-2.0f, 3.0f, 4.0f, 5.0f});
}

TEST(DrawList, boundsOfAQuarterTurnedRectangleSwapItsExtents) {
  Engine engine;
  GameObject& object = engine.createObject("object");
  object.setLocalPosition({1.0f, 1.0f, 0.0f});
  ImageElement& image = object.addComponent<ImageElement>();
  image.size = {4.0f, 2.0f};
  image.rotation = 90.0f;
  GameObject& corner = engine.createObject("corner");
  SpriteView& pivoted = corner.addComponent<SpriteView>();
  pivoted.size = {4.0f, 2.0f};
  pivoted.pivot = {0.0f, 0.0f};
  pivoted.rotation = 90.0f;  // turns about its bottom left corner

  const DrawList list = buildDrawList(engine);
  const DrawItem* item = list.find(&object);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->size, (Vec2{4.0f, 2.0f})) << "the size stays unrotated";
  // Turned about its centre at (1, 1), the 4 by 2 picture covers 2 across and 4 up: x from 0 to 2
  // and y from -1 to 3.
  expectRect(item->bounds, {0.0f, -1.0f, 2.0f, 3.0f});
  const DrawItem* turned = list.find(&corner);
  ASSERT_NE(turned, nullptr);
  // A positive angle turns counter-clockwise, so the width of 4 now points up from the corner and
  // the height of 2 points left, to x = -2.
  expectRect(turned->bounds, {-2.0f, 0.0f, 0.0f, 4.0f});
}

// ---- colour and text ----

TEST(DrawList, nestedCanvasGroupsMultiplyAlphaIntoColoursAndTextOutlineAndShadow) {
  Engine engine;
  GameObject& outer = engine.createObject("outer");
  outer.addComponent<CanvasGroup>().alpha = 0.5f;
  GameObject& inner = engine.createObject("inner", &outer);
  inner.addComponent<CanvasGroup>().alpha = 0.5f;
  GameObject& off = engine.createObject("off", &inner);
  // An alpha of 0 on a disabled group: if it were still multiplied in, all the alphas below would
  // be 0.
  off.addComponent<CanvasGroup>().alpha = 0.0f;
  off.getComponent<CanvasGroup>()->setEnabled(false);
  SpriteView& sprite = off.addComponent<SpriteView>();
  sprite.colour = {0.2f, 0.4f, 0.6f, 0.8f};
  TextLabel& label = off.addComponent<TextLabel>();
  label.text = "faded";
  GameObject& beside = engine.createObject("beside", &outer);
  beside.addComponent<SpriteView>();

  const DrawList list = buildDrawList(engine);
  const DrawItem* picture = list.find(&off, DrawKind::Sprite);
  const DrawItem* text = list.find(&off, DrawKind::Text);
  const DrawItem* half = list.find(&beside);
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(text, nullptr);
  ASSERT_NE(half, nullptr);
  EXPECT_FLOAT_EQ(picture->colour.r, 0.2f);
  EXPECT_FLOAT_EQ(picture->colour.g, 0.4f);
  EXPECT_FLOAT_EQ(picture->colour.b, 0.6f);
  // The two enabled groups give 0.5 * 0.5 = 0.25, so the sprite's own alpha of 0.8 ends as 0.2.
  // The red, green and blue parts must stay as set.
  EXPECT_FLOAT_EQ(picture->colour.a, 0.8f * 0.25f);
  EXPECT_FLOAT_EQ(text->colour.a, 0.25f);
  EXPECT_FLOAT_EQ(text->text.outlineColour.a, label.outlineColour.a * 0.25f);
  EXPECT_FLOAT_EQ(text->text.shadowColour.a, label.shadowColour.a * 0.25f);
  EXPECT_FLOAT_EQ(half->colour.a, 0.5f) << "a sibling's group does not fade it";
}

TEST(DrawList, textSizesScaleWithWorldScaleAndStayPositiveWhenMirrored) {
  Engine engine;
  GameObject& parent = engine.createObject("parent");
  parent.setLocalScale({-2.0f, 2.0f, 1.0f});
  GameObject& object = engine.createObject("label", &parent);
  object.setLocalScale({1.0f, 1.5f, 1.0f});
  TextLabel& label = object.addComponent<TextLabel>();
  label.text = "Razuzo";
  label.fontSize = 0.5f;
  label.outlineWidth = 0.1f;
  label.shadowOffset = {0.1f, -0.1f};
  label.bold = true;
  label.alignment = TextAlign::MiddleLeft;

  const DrawList list = buildDrawList(engine);
  const DrawItem* item = list.find(&object, DrawKind::Text);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text.text, "Razuzo");
  // The vertical world scale, 2 * 1.5 = 3, sizes the text: 0.5 becomes 1.5 here, and the outline
  // goes from 0.1 to 0.3. The shadow's x offset uses the same 3, not the horizontal -2, so it does
  // not flip.
  EXPECT_FLOAT_EQ(item->text.fontSize, 1.5f);
  EXPECT_FLOAT_EQ(item->text.outlineWidth, 0.3f);
  EXPECT_FLOAT_EQ(item->text.shadowOffset.x, 0.3f);
  EXPECT_FLOAT_EQ(item->text.shadowOffset.y, -0.3f);
  EXPECT_TRUE(item->text.bold);
  EXPECT_EQ(item->text.alignment, TextAlign::MiddleLeft);
  // Unlike the text sizes, the box takes each axis's own scale: its width of 4 times -2 gives -8.
  EXPECT_EQ(item->size, (Vec2{-8.0f, 0.8f * 3.0f})) << "the box mirrors like any rectangle";
}

// ---- radial fill ----

struct FillCase {
  const char* name;
  FillMethod method;
  bool slider;
  // The share the item should carry: the slider's position within its range when it drives the
  // image, otherwise the image's own fillAmount of 0.6.
  float expected;
};

class RadialFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(RadialFill, sliderOnTheObjectDrivesTheShareOfARadialImage) {
  const FillCase& c = GetParam();
  Engine engine;
  GameObject& object = engine.createObject("ring");
  ImageElement& image = object.addComponent<ImageElement>();
  image.fillMethod = c.method;
  image.fillAmount = 0.6f;
  image.fillOrigin = 0.0f;
  image.fillClockwise = false;
  if (c.slider) {
    Slider& slider = object.addComponent<Slider>();
    // A range that does not start at 0 shows that the value is normalised: (4 - 2) / (10 - 2) =
    // 0.25, and neither 4 nor 4 / 10.
    slider.minValue = 2.0f;
    slider.maxValue = 10.0f;
    slider.value = 4.0f;
  }

  const DrawList list = buildDrawList(engine);
  const DrawItem* item = list.find(&object);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->fillMethod, c.method);
  EXPECT_FLOAT_EQ(item->fillAmount, c.expected);
  EXPECT_FLOAT_EQ(item->fillOrigin, 0.0f);
  EXPECT_FALSE(item->fillClockwise);
}

INSTANTIATE_TEST_SUITE_P(Cases, RadialFill,
                         ::testing::Values(FillCase{"radialWithSlider", FillMethod::Radial360, true, 0.25f},
                                           FillCase{"radialAlone", FillMethod::Radial360, false, 0.6f},
                                           FillCase{"simpleIgnoresSlider", FillMethod::Simple, true, 0.6f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DrawList, radialFillFollowsTheSliderAsItsValueChanges) {
  Engine engine;
  GameObject& object = engine.createObject("ring");
  object.addComponent<ImageElement>().fillMethod = FillMethod::Radial360;
  Slider& slider = object.addComponent<Slider>();
  // The range is left at its default of 0 to 1, so each value is the share itself. At 0 the item
  // must still be in the list, though nothing of it is filled.
  for (const float value : {1.0f, 0.5f, 0.0f}) {
    slider.value = value;
    const DrawList list = buildDrawList(engine);
    ASSERT_NE(list.find(&object), nullptr);
    EXPECT_FLOAT_EQ(list.find(&object)->fillAmount, value);
  }
}

// ---- presses ----

// A button whose face is a 2 × 1 picture at `at`.
GameObject& makeButton(Engine& engine, const std::string& name, Vec2 at, int layer = kInheritLayer,
                       GameObject* parent = nullptr) {
  GameObject& object = engine.createObject(name, parent);
  object.setPosition({at.x, at.y, 0.0f});
  ImageElement& face = object.addComponent<ImageElement>();
  face.size = {2.0f, 1.0f};
  face.layer = layer;
  object.addComponent<Button>();
  return object;
}

GameObject& makePicture(Engine& engine, const std::string& name, bool raycastTarget, int layer = kInheritLayer,
                        GameObject* parent = nullptr) {
  // Without a parent the picture stands at the origin, and at 4 by 4 it fully covers a 2 by 1
  // button placed there. Only order, layer and raycastTarget then decide whether the press gets
  // through.
  GameObject& object = engine.createObject(name, parent);
  ImageElement& image = object.addComponent<ImageElement>();
  image.size = {4.0f, 4.0f};
  image.layer = layer;
  image.raycastTarget = raycastTarget;
  return object;
}

GameObject& makeSilentGroup(Engine& engine, int layer) {
  GameObject& group = engine.createObject("group");
  group.addComponent<Canvas>().layer = layer;
  // The panel and the button inside would both take a press by themselves, and both inherit the
  // group's layer. This one flag on the group has to silence the two of them.
  group.addComponent<CanvasGroup>().blocksInput = false;
  makePicture(engine, "groupPanel", true, kInheritLayer, &group);
  makeButton(engine, "inGroup", {0.0f, 0.0f}, kInheritLayer, &group);
  return group;
}

struct HitCase {
  const char* name;
  std::function<void(Engine&)> build;
  Vec2 probe;
  const char* expected;  // the button's name; empty: none
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// HitCase. Failures then show the case's name instead of the raw bytes of the struct.
void PrintTo(const HitCase& c, std::ostream* out) { *out << c.name; }

class HitTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitTest, returnsTopmostInteractableButtonAtThePoint) {
  const HitCase& c = GetParam();
  Engine engine;
  c.build(engine);
  const GameObject* hit = buildDrawList(engine).hitTest(c.probe);
  // A miss gives a null pointer, which is turned into an empty string to compare with the empty
  // name in the table.
  EXPECT_EQ(hit ? hit->name() : std::string(), c.expected);
}

const HitCase kHitCases[] = {
    {"centre",
     [](Engine& e) {
       makeButton(e, "button", {3.0f, -2.0f});
     },
     {3.0f, -2.0f},
     "button"},
    {"insideNearCorner",
     [](Engine& e) {
       // The face spans x from 2 to 4 and y from -2.5 to -1.5. This probe lies 0.01 inside two
       // edges, and the next two cases lie 0.01 outside one.
       makeButton(e, "button", {3.0f, -2.0f});
     },
     {3.99f, -1.51f},
     "button"},
    {"justRightOfIt",
     [](Engine& e) {
       makeButton(e, "button", {3.0f, -2.0f});
     },
     {4.01f, -2.0f},
     ""},
    {"justBelowIt",
     [](Engine& e) {
       makeButton(e, "button", {3.0f, -2.0f});
     },
     {3.0f, -2.51f},
     ""},
    {"hiddenButton",
     [](Engine& e) {
       makeButton(e, "button", {0.0f, 0.0f}).setActive(false);
     },
     {},
     ""},
    {"buttonUnderHiddenParent",
     [](Engine& e) {
       GameObject& panel = e.createObject("panel");
       makeButton(e, "button", {0.0f, 0.0f}, kInheritLayer, &panel);
       panel.setActive(false);
     },
     {},
     ""},
    {"buttonComponentDisabled",
     [](Engine& e) {
       makeButton(e, "button", {0.0f, 0.0f}).getComponent<Button>()->setEnabled(false);
     },
     {},
     ""},
    {"raycastPictureOnHigherLayer",
     [](Engine& e) {
       // The cover is made first, so by tree order it would lie under the button; its higher layer
       // alone puts it on top.
       makePicture(e, "cover", true, 1);
       makeButton(e, "button", {0.0f, 0.0f}, 0);
     },
     {},
     ""},
    {"raycastPictureLaterInTree",
     [](Engine& e) {
       makeButton(e, "button", {0.0f, 0.0f});
       makePicture(e, "cover", true);
     },
     {},
     ""},
    {"raycastPictureEarlierInTree",
     [](Engine& e) {
       makePicture(e, "backdrop", true);
       makeButton(e, "button", {0.0f, 0.0f});
     },
     {},
     "button"},
    {"plainPictureAbove",
     [](Engine& e) {
       makeButton(e, "button", {0.0f, 0.0f}, 0);
       makePicture(e, "glow", false, 2);
     },
     {},
     "button"},
    {"disabledButton",
     [](Engine& e) {
       makeButton(e, "button", {0.0f, 0.0f}).getComponent<Button>()->interactable = false;
     },
     {},
     ""},
    {"disabledButtonShieldsTheOneBeneath",
     [](Engine& e) {
       makeButton(e, "beneath", {0.0f, 0.0f}, 0);
       // The upper button cannot be pressed, yet the expected answer is none and not the one
       // beneath: hitTest stops at the topmost target even when it is not interactable.
       makeButton(e, "disabled", {0.0f, 0.0f}, 1).getComponent<Button>()->interactable = false;
     },
     {},
     ""},
    {"silentGroupLetsPressesThrough",
     [](Engine& e) {
       // The group lies two layers above and its panel covers the button, so the press reaches the
       // lower button only if both group items are skipped.
       makeButton(e, "below", {0.0f, 0.0f}, 0);
       makeSilentGroup(e, 2);
     },
     {},
     "below"},
    {"silentGroupsOwnButtonTakesNone", [](Engine& e) { makeSilentGroup(e, 2); }, {}, ""},
    {"higherLayerWins",
     [](Engine& e) {
       // The faces overlap from x = -0.5 to 1, and the probe at 0.2 is in both. The lower button
       // is made later, so tree order alone would pick the wrong one.
       makeButton(e, "high", {0.5f, 0.0f}, 1);
       makeButton(e, "low", {0.0f, 0.0f}, 0);
     },
     {0.2f, 0.0f},
     "high"},
    {"laterInTreeWins",
     [](Engine& e) {
       makeButton(e, "earlier", {0.0f, 0.0f});
       makeButton(e, "later", {0.5f, 0.0f});
     },
     {0.2f, 0.0f},
     "later"},
    {"higherSortingOrderWins",
     [](Engine& e) {
       makeButton(e, "ordered", {0.0f, 0.0f}).getComponent<ImageElement>()->sortingOrder = 1;
       makeButton(e, "later", {0.5f, 0.0f});
     },
     {0.2f, 0.0f},
     "ordered"},
    {"lowerButtonOutsideTheTopOne",
     [](Engine& e) {
       // The top button spans x from 0.5 to 2.5, so a probe at -0.8 misses it and must fall
       // through to the lower one, which reaches from -1 to 1.
       makeButton(e, "low", {0.0f, 0.0f}, 0);
       makeButton(e, "high", {1.5f, 0.0f}, 1);
     },
     {-0.8f, 0.0f},
     "low"},
    {"mirroredButton",
     [](Engine& e) {
       // The face's width is now -2. A containment check that took the signed width as it stands
       // would find no point inside.
       makeButton(e, "button", {0.0f, 0.0f}).setLocalScale({-1.0f, 1.0f, 1.0f});
     },
     {0.9f, 0.0f},
     "button"},
    {"parentScaleGrowsTheHitArea",
     [](Engine& e) {
       GameObject& panel = e.createObject("panel");
       // The doubled face reaches 2 across and 1 up from its centre; the probe at (1.9, 0.9) would
       // miss the unscaled face, which ends at 1 and 0.5.
       panel.setLocalScale({2.0f, 2.0f, 1.0f});
       makeButton(e, "button", {0.0f, 0.0f}, kInheritLayer, &panel);
     },
     {1.9f, 0.9f},
     "button"},
    {"quarterTurnedFaceAlongItsLength",
     [](Engine& e) {
       makeButton(e, "button", {0.0f, 0.0f}).getComponent<ImageElement>()->rotation = 90.0f;
     },
     {0.0f, 0.9f},
     "button"},
    {"quarterTurnedFaceAcrossIt",
     [](Engine& e) {
       // After the turn the face reaches only 0.5 to the side, so 0.9 misses, although it would be
       // inside the unturned face.
       makeButton(e, "button", {0.0f, 0.0f}).getComponent<ImageElement>()->rotation = 90.0f;
     },
     {0.9f, 0.0f},
     ""},
    {"facelessButtonUsesHitSize",
     [](Engine& e) {
       GameObject& object = e.createObject("button");
       object.setPosition({1.0f, 1.0f, 0.0f});
       // With no picture on the object, the hit area is hitSize centred on its position: x from
       // -0.5 to 2.5 and y from 0.5 to 1.5. The next case probes just past the right edge, at 2.6.
       object.addComponent<Button>().hitSize = {3.0f, 1.0f};
     },
     {2.4f, 1.4f},
     "button"},
    {"facelessButtonOutsideHitSize",
     [](Engine& e) {
       GameObject& object = e.createObject("button");
       object.setPosition({1.0f, 1.0f, 0.0f});
       object.addComponent<Button>().hitSize = {3.0f, 1.0f};
     },
     {2.6f, 1.0f},
     ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, HitTest, ::testing::ValuesIn(kHitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DrawList, destroyedButtonIsNotReturnedAfterTheSceneChanges) {
  Engine engine;
  engine.registerScene("table", [](Engine& e) { makeButton(e, "deal", {0.0f, 0.0f}); });
  engine.registerScene("menu", [](Engine&) {});
  engine.loadSceneNow("table");
  // This list is kept on purpose while the scene is replaced; the check after it proves that the
  // point did hit the button before.
  const DrawList before = buildDrawList(engine);
  ASSERT_NE(before.hitTest({0.0f, 0.0f}), nullptr);

  engine.loadSceneNow("menu");
  EXPECT_EQ(before.hitTest({0.0f, 0.0f}), nullptr) << "a list kept across the change holds no stale button";
  EXPECT_EQ(buildDrawList(engine).hitTest({0.0f, 0.0f}), nullptr);
}

// ---- camera ----

struct ScreenCase {
  const char* name;
  int width;
  int height;
  Viewport viewport;
};

class CameraView : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(CameraView, letterboxesToSupportedAspectAndMapsWorldCornersOntoViewport) {
  const ScreenCase& c = GetParam();
  const Camera camera(c.width, c.height);
  const Viewport& view = camera.viewport();
  EXPECT_EQ(view.x, c.viewport.x);
  EXPECT_EQ(view.y, c.viewport.y);
  EXPECT_EQ(view.width, c.viewport.width);
  EXPECT_EQ(view.height, c.viewport.height);
  // The view is 20 world units high whatever the screen, so a viewport 720 pixels high gives 36
  // pixels per unit.
  EXPECT_FLOAT_EQ(camera.pixelsPerUnit(), static_cast<float>(c.viewport.height) / 20.0f);
  EXPECT_GE(camera.aspect(), Camera::kMinAspect);
  EXPECT_LE(camera.aspect(), Camera::kMaxAspect);

  // The viewport is whole pixels, so its width may round by half a pixel.
  constexpr float kPixel = 0.5f;
  const Rect world = camera.worldBounds();
  EXPECT_FLOAT_EQ(world.height(), 20.0f);
  // World y grows upwards and screen y downwards, so the top of the world has to land on the
  // viewport's smallest y.
  const Vec2 topLeft = camera.worldToScreen({world.left, world.top});
  const Vec2 bottomRight = camera.worldToScreen({world.right, world.bottom});
  EXPECT_NEAR(topLeft.x, static_cast<float>(view.x), kPixel);
  EXPECT_NEAR(topLeft.y, static_cast<float>(view.y), kPixel);
  EXPECT_NEAR(bottomRight.x, static_cast<float>(view.x + view.width), kPixel);
  EXPECT_NEAR(bottomRight.y, static_cast<float>(view.y + view.height), kPixel);
  const Vec2 centre = camera.worldToScreen({0.0f, 0.0f});
  EXPECT_NEAR(centre.x, static_cast<float>(c.width) * 0.5f, kPixel) << "the view is centred";
  EXPECT_NEAR(centre.y, static_cast<float>(c.height) * 0.5f, kPixel);

  // Going to the screen and back must return the same point, including points off the centre on
  // both axes, where a wrong sign or a missed bar offset would show.
  for (const Vec2 point : {Vec2{world.left, world.bottom}, Vec2{0.0f, 0.0f}, Vec2{3.25f, -7.5f}, Vec2{-10.0f, 9.0f}}) {
    const Vec2 back = camera.screenToWorld(camera.worldToScreen(point));
    EXPECT_NEAR(back.x, point.x, 1e-3f);
    EXPECT_NEAR(back.y, point.y, 1e-3f);
  }
}

// Aspects from 4:3 to 21:9 fill the screen; others get bars. At 2560 by 1080 the width is cut to
// 1080 * 21 / 9 = 2520, leaving 20 on each side. The square keeps its width and gets 1000 * 3 / 4
// = 750 in height, with 125 above and below.
INSTANTIATE_TEST_SUITE_P(Screens, CameraView,
                         ::testing::Values(ScreenCase{"wide16by9", 1280, 720, {0, 0, 1280, 720}},
                                           ScreenCase{"exactly4by3", 1024, 768, {0, 0, 1024, 768}},
                                           ScreenCase{"justWiderThan21by9", 2560, 1080, {20, 0, 2520, 1080}},
                                           ScreenCase{"muchWider", 3000, 1000, {333, 0, 2333, 1000}},
                                           ScreenCase{"square", 1000, 1000, {0, 125, 1000, 750}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
