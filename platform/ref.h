#pragma once
// A reference that reads as absent once its object is destroyed. The class-wide `Instance`
// of every manager is one, so a destroyed manager is never reached through a stale pointer.

#include <memory>
#include <stdexcept>

namespace platform {

struct Life {
  bool alive = true;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* object, std::shared_ptr<const Life> life) : object_(object), life_(std::move(life)) {}

  T* get() const { return life_ && life_->alive ? object_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return &**this; }
  T& operator*() const {
    T* object = get();
    if (!object) throw std::logic_error("reached an object that does not exist (any more)");
    return *object;
  }
  void reset() { *this = Ref(); }
  // Same object, as long as it lives.
  bool is(const T* object) const { return object && get() == object; }

 private:
  T* object_ = nullptr;
  std::shared_ptr<const Life> life_;
};

}  // namespace platform
