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

struct Walk {
  DrawList& list;
  std::uint32_t nextIndex = 0;

  struct Inherited {
    int layer = 0;
    float alpha = 1.0f;
    bool hits = true;  // false below a canvas group that blocks no input
  };

  void place(DrawItem& item, const GameObject& object, const Drawable& drawable, int layer, float alpha) {
    const Vec3 position = object.position();
    const Vec3 scale = object.worldScale();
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
    for (const auto& component : object.components()) {
      if (const auto* canvas = dynamic_cast<const Canvas*>(component.get()); canvas && canvas->enabled()) {
        inherited.layer = canvas->layer;
      }
      if (const auto* group = dynamic_cast<const CanvasGroup*>(component.get()); group && group->enabled()) {
        inherited.alpha *= group->alpha;
        inherited.hits = inherited.hits && group->blocksInput;
      }
      if (const auto* bars = dynamic_cast<const Letterbox*>(component.get()); bars && bars->enabled()) {
        list.letterbox = bars->sprite.name;
      }
    }
    const Button* button = object.getComponent<Button>();
    const Slider* slider = object.getComponent<Slider>();
    std::size_t buttonFace = SIZE_MAX;
    for (const auto& component : object.components()) {
      const auto* drawable = dynamic_cast<const Drawable*>(component.get());
      if (!drawable || !drawable->enabled()) continue;
      DrawItem item;
      if (const auto* sprite = dynamic_cast<const SpriteView*>(drawable)) {
        item.kind = DrawKind::Sprite;
        item.sprite = sprite->sprite.name;
      } else if (const auto* image = dynamic_cast<const ImageElement*>(drawable)) {
        item.kind = DrawKind::Sprite;
        item.sprite = image->sprite.name;
        item.fillMethod = image->fillMethod;
        item.fillAmount = slider && image->fillMethod != FillMethod::Simple ? slider->fill() : image->fillAmount;
        item.fillOrigin = image->fillOrigin;
        item.fillClockwise = image->fillClockwise;
        if (image->raycastTarget && inherited.hits) item.hit = HitKind::Block;
      } else if (const auto* label = dynamic_cast<const TextLabel*>(drawable)) {
        if (label->text.empty()) continue;
        item.kind = DrawKind::Text;
      } else {
        continue;
      }
      place(item, object, *drawable, inherited.layer, inherited.alpha);
      if (const auto* label = dynamic_cast<const TextLabel*>(drawable)) {
        const float scale = std::abs(object.worldScale().y);
        item.text.text = label->text;
        item.text.alignment = label->alignment;
        item.text.fontSize = label->fontSize * scale;
        item.text.bold = label->bold;
        item.text.wrap = label->wrap;
        item.text.outlineWidth = label->outlineWidth * scale;
        item.text.outlineColour = label->outlineColour;
        item.text.shadowOffset = {label->shadowOffset.x * scale, label->shadowOffset.y * scale};
        item.text.shadowColour = label->shadowColour;
        item.text.outlineColour.a *= inherited.alpha;
        item.text.shadowColour.a *= inherited.alpha;
      }
      item.artSize = drawable->size;
      if (button && item.kind == DrawKind::Sprite) item.look = button->look();
      list.items.push_back(std::move(item));
      if (button && buttonFace == SIZE_MAX && list.items.back().kind == DrawKind::Sprite)
        buttonFace = list.items.size() - 1;
    }
    if (button && button->enabled() && inherited.hits) {
      DrawItem hit;
      hit.kind = DrawKind::Hit;
      if (buttonFace != SIZE_MAX) {
        hit = list.items[buttonFace];
        hit.kind = DrawKind::Hit;
        hit.sprite.clear();
        hit.treeIndex = nextIndex++;
      } else {
        const Vec3 scale = object.worldScale();
        const Vec3 position = object.position();
        hit.layer = inherited.layer;
        hit.treeIndex = nextIndex++;
        hit.object = &object;
        hit.position = {position.x, position.y};
        hit.size = {button->hitSize.x * scale.x, button->hitSize.y * scale.y};
        hit.bounds = boundsOf(hit.position, hit.size, hit.pivot, 0.0f);
      }
      hit.hit = HitKind::Button;
      hit.interactable = button->interactable;
      hit.button = const_cast<GameObject&>(object).ref();
      list.items.push_back(std::move(hit));
    }
    for (std::size_t index = 0; index < object.childCount(); ++index) visit(*object.child(index), inherited);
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

DrawList buildDrawList(const Engine& engine) {
  DrawList list;
  list.items.reserve(512);
  Walk walk{list};
  for (const GameObject* root : engine.roots()) walk.visit(*root, {});
  std::stable_sort(list.items.begin(), list.items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    return a.treeIndex < b.treeIndex;
  });
  return list;
}

}  // namespace platform
