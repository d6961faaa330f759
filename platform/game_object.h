#pragma once
// A scene object: name, parent, ordered children, local position and scale, an active flag,
// components and the scope of its timed tasks. World positions compose parents' positions
// and scales (the table has no rotation).

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/component.h"
#include "platform/geometry.h"
#include "platform/ref.h"
#include "platform/task.h"

namespace platform {

class Engine;

class GameObject {
 public:
  GameObject(Engine& engine, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  Engine& engine() const { return engine_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  GameObject* parent() const { return parent_; }
  // Moves this object under parent (nullptr: the scene's top level), last among the
  // children. With keepWorldPosition false the local position and scale stay as they are.
  void setParent(GameObject* parent, bool keepWorldPosition = true);
  std::size_t childCount() const { return children_.size(); }
  GameObject* child(std::size_t index) const { return children_.at(index).get(); }
  std::vector<GameObject*> children() const;
  GameObject* findChild(std::string_view name) const;
  // A path of child names separated by '/'.
  GameObject* find(std::string_view path) const;

  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 position) { localPosition_ = position; }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 scale) { localScale_ = scale; }
  Vec3 position() const;
  void setPosition(Vec3 world);
  Vec3 worldScale() const;

  bool activeSelf() const { return active_; }
  // Kept up to date as objects are switched and moved: the per-frame calls ask it of every
  // updated component.
  bool activeInHierarchy() const { return hierarchyActive_; }
  void setActive(bool active);

  bool keepAlive() const { return keepAlive_; }
  // Survives scene changes; only a top-level object can, so a child is moved to the top.
  void setKeepAlive(bool keepAlive);

  template <class T, class... Args>
  T& addComponent(Args&&... args);
  template <class T>
  T* getComponent() const;
  template <class T>
  T* getComponentInChildren() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Asks for the memory a walk of the scene reads of this object (its children, components,
  // place and switch: two cache lines) without waiting for it.
  void prefetchForWalk() const {
    __builtin_prefetch(&children_);
    __builtin_prefetch(&active_);
  }

  TaskScope& tasks() { return tasks_; }
  bool destroyed() const { return destroyed_; }
  Ref<GameObject> ref() { return Ref<GameObject>(this, life_); }
  const std::shared_ptr<Life>& life() const { return life_; }

 private:
  friend class Engine;
  void attach(std::unique_ptr<Component> component);
  void propagateActive(bool wasActive);
  // Works out activeInHierarchy again here and below.
  void refreshHierarchy();

  Engine& engine_;
  std::string name_;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPosition_{};
  Vec3 localScale_ = kOne;
  bool active_ = true;
  bool hierarchyActive_ = true;
  bool keepAlive_ = false;
  bool destroyed_ = false;
  std::shared_ptr<Life> life_ = std::make_shared<Life>();
  TaskScope tasks_;
  // The last component found by type, as that type's pointer.
  mutable const std::type_info* lastAsked_ = nullptr;
  mutable void* lastFound_ = nullptr;
};

template <class T, class... Args>
T& GameObject::addComponent(Args&&... args) {
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T& result = *component;
  attach(std::move(component));
  return result;
}

template <class T>
T* GameObject::getComponent() const {
  // Most asks are the same caller's of every frame. A component stays for its object's life,
  // so a found one can be given again without the search.
  if (lastAsked_ == &typeid(T)) return static_cast<T*>(lastFound_);
  for (const auto& component : components_) {
    if (auto* match = dynamic_cast<T*>(component.get())) {
      lastAsked_ = &typeid(T);
      lastFound_ = match;
      return match;
    }
  }
  return nullptr;
}

template <class T>
T* GameObject::getComponentInChildren() const {
  if (T* own = getComponent<T>()) return own;
  for (const auto& child : children_) {
    if (T* found = child->getComponentInChildren<T>()) return found;
  }
  return nullptr;
}

// Inline: every per-frame call asks them.
inline Engine& Component::engine() const { return gameObject_->engine(); }

inline bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && !gameObject_->destroyed() && gameObject_->activeInHierarchy();
}

template <class T>
T* Component::getComponent() const {
  return gameObject_->getComponent<T>();
}

template <class T>
Ref<T> Component::selfRef(T* self) const {
  return Ref<T>(self, gameObject_->life());
}

}  // namespace platform
