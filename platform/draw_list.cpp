#include "platform/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/canvas_group.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/letterbox.h"
#include "platform/slider.h"
#include "platform/sprite_view.h"

namespace platform {

namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

Rect boundsOf(Vec2 position, Vec2 size, Vec2 pivot, float rotation) {
  const float left = -pivot.x * size.x;
  const float bottom = -pivot.y * size.y;
  const Vec2 corners[4] = {
      {left, bottom}, {left + size.x, bottom}, {left, bottom + size.y}, {left + size.x, bottom + size.y}};
  const float c = std::cos(rotation * kDegreesToRadians);
  const float s = std::sin(rotation * kDegreesToRadians);
  Rect rect{position.x, position.y, position.x, position.y};
  bool first = true;
  for (const Vec2& corner : corners) {
    const Vec2 p{position.x + corner.x * c - corner.y * s, position.y + corner.x * s + corner.y * c};
    if (first) {
      rect = {p.x, p.y, p.x, p.y};
      first = false;
    }
    rect.left = std::min(rect.left, p.x);
    rect.right = std::max(rect.right, p.x);
    rect.bottom = std::min(rect.bottom, p.y);
    rect.top = std::max(rect.top, p.y);
  }
  return rect;
}

// What a component is to the walk, found once per component: a cast for every component of
// every object was most of the walk's cost, each frame.
enum class Shape : std::uint8_t { None, Sprite, Image, Text };
struct ClassRoles {
  bool canvas = false;
  bool group = false;
  bool letterbox = false;
  bool button = false;
  bool slider = false;
  Shape shape = Shape::None;
};

}  // namespace

// Kept on the component, in one byte.
class DrawRoles {
 public:
  // Inline: asked of every component of every object each frame; worked out once each.
  [[gnu::always_inline]] static ClassRoles of(const Component& component) {
    std::uint8_t bits = component.drawRoles_;
    if (bits == 0) [[unlikely]]
      bits = learn(component);
    ClassRoles roles;
    roles.canvas = (bits & kCanvas) != 0;
    roles.group = (bits & kGroup) != 0;
    roles.letterbox = (bits & kLetterbox) != 0;
    roles.button = (bits & kButton) != 0;
    roles.slider = (bits & kSlider) != 0;
    roles.shape = static_cast<Shape>((bits >> kShapeShift) & 3u);
    return roles;
  }

 private:
  [[gnu::noinline]] static std::uint8_t learn(const Component& component) {
    std::uint8_t bits = kKnown;
    if (dynamic_cast<const Canvas*>(&component)) bits |= kCanvas;
    if (dynamic_cast<const CanvasGroup*>(&component)) bits |= kGroup;
    if (dynamic_cast<const Letterbox*>(&component)) bits |= kLetterbox;
    if (dynamic_cast<const Button*>(&component)) bits |= kButton;
    if (dynamic_cast<const Slider*>(&component)) bits |= kSlider;
    Shape shape = Shape::None;
    if (dynamic_cast<const SpriteView*>(&component)) {
      shape = Shape::Sprite;
    } else if (dynamic_cast<const ImageElement*>(&component)) {
      shape = Shape::Image;
    } else if (dynamic_cast<const TextLabel*>(&component)) {
      shape = Shape::Text;
    }
    bits = static_cast<std::uint8_t>(bits | (static_cast<std::uint8_t>(shape) << kShapeShift));
    component.drawRoles_ = bits;
    return bits;
  }

  static constexpr std::uint8_t kKnown = 1;
  static constexpr std::uint8_t kCanvas = 2;
  static constexpr std::uint8_t kGroup = 4;
  static constexpr std::uint8_t kLetterbox = 8;
  static constexpr std::uint8_t kButton = 16;
  static constexpr std::uint8_t kSlider = 32;
  static constexpr int kShapeShift = 6;
};

namespace {

// Items are written over those of the last build, in place: their strings keep their storage,
// so a frame like the last allocates nothing.
struct Walk {
  std::vector<DrawItem>& items;
  std::size_t count = 0;
  std::string& letterbox;
  std::uint32_t nextIndex = 0;

  struct Inherited {
    int layer = 0;
    float alpha = 1.0f;
    bool hits = true;  // false below a canvas group that blocks no input
    // The parent's world position and scale, carried down: asking each object for its own
    // walks up to the root, twice over, for every drawable.
    bool top = true;
    Vec3 position{};
    Vec3 scale{1.0f, 1.0f, 1.0f};
  };

  DrawItem& fresh() {
    static const DrawItem blank;
    if (count == items.size()) items.emplace_back();
    DrawItem& item = items[count++];
    item = blank;  // a copy keeps the strings' storage
    return item;
  }

  void place(DrawItem& item, const GameObject& object, const Drawable& drawable, int layer, float alpha, Vec3 position,
             Vec3 scale) {
    item.layer = drawable.layer == kInheritLayer ? layer : drawable.layer;
    item.sortingOrder = drawable.sortingOrder;
    item.treeIndex = nextIndex++;
    item.object = &object;
    item.position = {position.x, position.y};
    item.size = {drawable.size.x * scale.x, drawable.size.y * scale.y};
    item.pivot = drawable.pivot;
    item.rotation = drawable.rotation;
    item.bounds = boundsOf(item.position, item.size, item.pivot, item.rotation);
    item.colour = drawable.colour;
    item.colour.a *= alpha;
  }

  void visit(const GameObject& object, Inherited inherited) {
    if (!object.activeSelf()) return;
    // After an idle wait the scene is out of the caches: asking for the children's memory at
    // once lets the reads overlap instead of waiting for each in turn.
    const std::size_t children = object.childCount();
    for (std::size_t index = 0; index < children; ++index) object.child(index)->prefetchForWalk();
    for (const auto& component : object.components()) __builtin_prefetch(component.get());
    // As GameObject::position() and worldScale() work them out, to the same bits.
    const Vec3 position = inherited.top ? object.localPosition()
                                        : inherited.position + Vec3::scale(inherited.scale, object.localPosition());
    const Vec3 scale = inherited.top ? object.localScale() : Vec3::scale(inherited.scale, object.localScale());
    const Button* button = nullptr;
    const Slider* slider = nullptr;
    bool draws = false;
    for (const auto& component : object.components()) {
      const ClassRoles role = DrawRoles::of(*component);
      const Component* c = component.get();
      if (role.canvas && c->enabled()) inherited.layer = static_cast<const Canvas*>(c)->layer;
      if (role.group && c->enabled()) {
        const auto* group = static_cast<const CanvasGroup*>(c);
        inherited.alpha *= group->alpha;
        inherited.hits = inherited.hits && group->blocksInput;
      }
      if (role.letterbox && c->enabled()) letterbox = static_cast<const Letterbox*>(c)->sprite.name;
      if (role.button && !button) button = static_cast<const Button*>(c);
      if (role.slider && !slider) slider = static_cast<const Slider*>(c);
      draws = draws || role.shape != Shape::None;
    }
    std::size_t buttonFace = SIZE_MAX;
    if (draws) {
      for (const auto& component : object.components()) {
        const Shape shape = DrawRoles::of(*component).shape;
        if (shape == Shape::None || !component->enabled()) continue;
        const auto* drawable = static_cast<const Drawable*>(component.get());
        if (shape == Shape::Text && static_cast<const TextLabel*>(drawable)->text.empty()) continue;
        DrawItem& item = fresh();
        if (shape == Shape::Sprite) {
          item.kind = DrawKind::Sprite;
          item.sprite = static_cast<const SpriteView*>(drawable)->sprite.name;
        } else if (shape == Shape::Image) {
          const auto* image = static_cast<const ImageElement*>(drawable);
          item.kind = DrawKind::Sprite;
          item.sprite = image->sprite.name;
          item.fillMethod = image->fillMethod;
          item.fillAmount = slider && image->fillMethod != FillMethod::Simple ? slider->fill() : image->fillAmount;
          item.fillOrigin = image->fillOrigin;
          item.fillClockwise = image->fillClockwise;
          if (image->raycastTarget && inherited.hits) item.hit = HitKind::Block;
        } else {
          item.kind = DrawKind::Text;
        }
        place(item, object, *drawable, inherited.layer, inherited.alpha, position, scale);
        if (shape == Shape::Text) {
          const auto* label = static_cast<const TextLabel*>(drawable);
          const float textScale = std::abs(scale.y);
          item.text.text = label->text;
          item.text.alignment = label->alignment;
          item.text.fontSize = label->fontSize * textScale;
          item.text.bold = label->bold;
          item.text.wrap = label->wrap;
          item.text.outlineWidth = label->outlineWidth * textScale;
          item.text.outlineColour = label->outlineColour;
          item.text.shadowOffset = {label->shadowOffset.x * textScale, label->shadowOffset.y * textScale};
          item.text.shadowColour = label->shadowColour;
          item.text.outlineColour.a *= inherited.alpha;
          item.text.shadowColour.a *= inherited.alpha;
        }
        item.artSize = drawable->size;
        if (button && item.kind == DrawKind::Sprite) {
          item.look = button->look();
          if (buttonFace == SIZE_MAX) buttonFace = count - 1;
        }
      }
    }
    if (button && button->enabled() && inherited.hits) {
      if (buttonFace != SIZE_MAX) {
        DrawItem& hit = fresh();
        hit = items[buttonFace];  // looked up after fresh(), which may move the items
        hit.sprite.clear();
        hit.treeIndex = nextIndex++;
        hit.kind = DrawKind::Hit;
        finishHit(hit, object, *button);
      } else {
        DrawItem& hit = fresh();
        hit.kind = DrawKind::Hit;
        hit.layer = inherited.layer;
        hit.treeIndex = nextIndex++;
        hit.object = &object;
        hit.position = {position.x, position.y};
        hit.size = {button->hitSize.x * scale.x, button->hitSize.y * scale.y};
        hit.bounds = boundsOf(hit.position, hit.size, hit.pivot, 0.0f);
        finishHit(hit, object, *button);
      }
    }
    inherited.top = false;
    inherited.position = position;
    inherited.scale = scale;
    // The children's components, asked for together before the first child is visited: their
    // lists first, then what the lists point to.
    for (std::size_t index = 0; index < children; ++index) __builtin_prefetch(object.child(index)->components().data());
    for (std::size_t index = 0; index < children; ++index) {
      for (const auto& component : object.child(index)->components()) __builtin_prefetch(component.get());
    }
    for (std::size_t index = 0; index < children; ++index) visit(*object.child(index), inherited);
  }

  static void finishHit(DrawItem& hit, const GameObject& object, const Button& button) {
    hit.hit = HitKind::Button;
    hit.interactable = button.interactable;
    hit.button = const_cast<GameObject&>(object).ref();
  }
};

}  // namespace

GameObject* DrawList::hitTest(Vec2 world) const {
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (it->hit == HitKind::None || !it->bounds.contains(world)) continue;
    if (it->hit == HitKind::Block || !it->interactable) return nullptr;
    return it->button.get();
  }
  return nullptr;
}

const DrawItem* DrawList::find(const GameObject* object, DrawKind kind) const {
  for (const DrawItem& item : items) {
    if (item.object == object && item.kind == kind) return &item;
  }
  return nullptr;
}

void buildDrawList(const Engine& engine, DrawList& list, DrawListScratch& scratch) {
  list.letterbox.clear();
  Walk walk{scratch.walked, 0, list.letterbox};
  for (const GameObject* root : engine.roots()) walk.visit(*root, {});
  // Sorted by key. Tree indices are unique: the order is total, and a plain sort is stable enough.
  const auto before = [](const DrawListScratch::Key& a, const DrawListScratch::Key& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    return a.treeIndex < b.treeIndex;
  };
  auto& order = scratch.order;
  // Most frames have the last one's items in the last one's order: that order, found still
  // sorted, spares the sort.
  bool kept = order.size() == walk.count;
  for (std::size_t i = 0; kept && i < walk.count; ++i) {
    const std::uint32_t index = order[i].index;
    const DrawItem& item = scratch.walked[index];
    order[i] = {item.layer, item.sortingOrder, item.treeIndex, index};
    kept = i == 0 || before(order[i - 1], order[i]);
  }
  if (!kept) {
    order.resize(walk.count);
    for (std::size_t i = 0; i < walk.count; ++i) {
      const DrawItem& item = scratch.walked[i];
      order[i] = {item.layer, item.sortingOrder, item.treeIndex, static_cast<std::uint32_t>(i)};
    }
    std::sort(order.begin(), order.end(), before);
  }
  // Each walked item goes to its place once: swapped, not copied, so that no string is copied
  // twice; the list's old items come back to the scratch, to be written over by the next walk.
  list.items.resize(walk.count);
  for (std::size_t i = 0; i < walk.count; ++i) std::swap(list.items[i], scratch.walked[order[i].index]);
}

DrawList buildDrawList(const Engine& engine) {
  DrawList list;
  DrawListScratch scratch;
  buildDrawList(engine, list, scratch);
  return list;
}

}  // namespace platform
