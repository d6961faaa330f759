/*
 * Keeps the tree of scene objects consistent while objects are moved, switched and given
 * components. World position and scale are not stored but worked out through the parents, whereas
 * the active state of a branch is stored and pushed down by refreshHierarchy. setActive and
 * setParent both note the old state, refresh the stored flags, and only then let propagateActive
 * tell the engine.
 */
#include "platform/game_object.h"

#include "platform/engine.h"

namespace platform {

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (gameObject_) gameObject_->engine().componentEnabledChanged(*this);
}

TaskRef Component::startTask(Task task, const char* name) { return gameObject_->tasks().start(std::move(task), name); }

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), tasks_(engine.scheduler(), &name_) {}

GameObject::~GameObject() { life_->alive = false; }

std::vector<GameObject*> GameObject::children() const {
  std::vector<GameObject*> result;
  result.reserve(children_.size());
  for (const auto& child : children_) result.push_back(child.get());
  return result;
}

GameObject* GameObject::findChild(std::string_view name) const {
  for (const auto& child : children_) {
    if (child->name_ == name) return child.get();
  }
  return nullptr;
}

// Each turn takes one name off the front: "a/b" looks for "a" here, then for "b" below it. An
// empty path gives this object itself, and a missing name ends the walk with null.
GameObject* GameObject::find(std::string_view path) const {
  const GameObject* current = this;
  while (current && !path.empty()) {
    const auto slash = path.find('/');
    current = current->findChild(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(current);
}

Vec3 GameObject::position() const {
  if (!parent_) return localPosition_;
  return parent_->position() + Vec3::scale(parent_->worldScale(), localPosition_);
}

// The inverse of position(): under a parent at x 10 with world scale 2, world x 16 is stored as
// local 3. An axis the parent scales by zero stores 0 instead of dividing by it.
void GameObject::setPosition(Vec3 world) {
  if (!parent_) {
    localPosition_ = world;
    return;
  }
  const Vec3 origin = parent_->position();
  const Vec3 scale = parent_->worldScale();
  auto divide = [](float value, float by) { return by == 0.0f ? 0.0f : value / by; };
  localPosition_ = {divide(world.x - origin.x, scale.x), divide(world.y - origin.y, scale.y),
                    divide(world.z - origin.z, scale.z)};
}

Vec3 GameObject::worldScale() const { return parent_ ? Vec3::scale(parent_->worldScale(), localScale_) : localScale_; }

void GameObject::refreshHierarchy() {
  const bool now = active_ && (!parent_ || parent_->hierarchyActive_);
  // The flags below depend on this one, so if it did not change, this change cannot alter theirs.
  if (now == hierarchyActive_) return;
  hierarchyActive_ = now;
  for (const auto& child : children_) child->refreshHierarchy();
}

void GameObject::setActive(bool active) {
  if (active_ == active) return;
  const bool wasActive = activeInHierarchy();
  active_ = active;
  // Every object below knows its new state before the first component hears of it.
  refreshHierarchy();
  propagateActive(wasActive);
}

void GameObject::propagateActive(bool wasActive) {
  if (wasActive == activeInHierarchy() || destroyed_) return;
  for (const auto& component : components_) engine_.componentEnabledChanged(*component);
  // children() returns a copy, so the list walked here stays the same if a callback adds or moves
  // children.
  for (GameObject* child : children()) {
    // A child switched off itself was inactive before and still is, so its branch has nothing to
    // hear.
    if (child->active_) child->propagateActive(wasActive);
  }
}

void GameObject::setParent(GameObject* parent, bool keepWorldPosition) {
  if (parent == parent_ || parent == this) return;
  const Vec3 world = position();
  const Vec3 scale = worldScale();
  const bool wasActive = activeInHierarchy();
  // Taking ownership out leaves an empty slot in the old list, which the erase removes. Both steps
  // come before parent_ changes, because parent_ selects that list.
  std::unique_ptr<GameObject> self = std::move(engine_.ownerSlot(*this));
  auto& oldSiblings = parent_ ? parent_->children_ : engine_.roots_;
  std::erase_if(oldSiblings, [](const auto& slot) { return !slot; });
  parent_ = parent;
  (parent ? parent->children_ : engine_.roots_).push_back(std::move(self));
  refreshHierarchy();
  if (keepWorldPosition) {
    // Needs the new parent_ already in place, since it converts through it. The scale follows
    // likewise: world scale 3 under a parent of scale 2 becomes local 1.5.
    setPosition(world);
    const Vec3 parentScale = parent ? parent->worldScale() : kOne;
    auto divide = [](float value, float by) { return by == 0.0f ? 0.0f : value / by; };
    localScale_ = {divide(scale.x, parentScale.x), divide(scale.y, parentScale.y), divide(scale.z, parentScale.z)};
  }
  propagateActive(wasActive);
}

void GameObject::setKeepAlive(bool keepAlive) {
  if (keepAlive && parent_) setParent(nullptr, true);
  keepAlive_ = keepAlive;
}

void GameObject::attach(std::unique_ptr<Component> component) {
  component->gameObject_ = this;
  // Taken before the move empties the pointer; the component itself stays where it is.
  Component& attached = *component;
  // Most objects carry a few components: one allocation for them.
  if (components_.empty()) components_.reserve(4);
  components_.push_back(std::move(component));
  engine_.attachComponent(attached);
}

}  // namespace platform
