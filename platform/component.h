#pragma once
// A component on a scene object. The engine calls, in this order over its life: awake
// (creation), onEnable, start (before its first frame, or when it first becomes active),
// update (each frame, for components that ask for it), onDisable, onDestroy.

#include <cstdint>
#include <limits>
#include <memory>

#include "platform/ref.h"
#include "platform/task.h"

namespace platform {

class Engine;
class GameObject;

class Component {
 public:
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *gameObject_; }
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // Runs the task at once up to its first wait; the task ends with this component's object.
  // name: the state or method that starts the task, named in the log while it waits.
  TaskRef startTask(Task task, const char* name = nullptr);

  template <class T>
  T* getComponent() const;

  // A reference to this component (as its own class) that goes absent with the object.
  template <class T>
  Ref<T> selfRef(T* self) const;

 protected:
  Component() = default;
  // Components whose update() must run each frame call this in their constructor.
  void receiveUpdates() { wantsUpdates_ = true; }
  // An updated component that is moving something, or about to, though nothing may show it
  // yet: the window then draws the next frame without sleeping.
  virtual bool animating() const { return false; }
  // For a component that animates on game time and sets what is drawn from the clock alone
  // (not by adding up frames): the game time until which frames nobody sees may be passed
  // over its motion, the next moment it does more than move what is drawn (it ends, calls an
  // event, sets what others read); infinity when it never does. By default minus infinity:
  // each of its frames counts.
  virtual double unseenUntil() const { return -std::numeric_limits<double>::infinity(); }

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

 private:
  friend class Engine;
  friend class GameObject;
  friend class DrawRoles;
  GameObject* gameObject_ = nullptr;
  // What the draw list found this component to be (a picture, a canvas, a button...), kept
  // so that it asks once in the component's life, not every frame; 0 until it has asked.
  mutable std::uint8_t drawRoles_ = 0;
  bool enabled_ = true;
  bool wantsUpdates_ = false;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // onEnable was the last of onEnable/onDisable to run
};

}  // namespace platform

// Component's templates are defined beside GameObject's; every user of a component gets them.
#include "platform/game_object.h"
