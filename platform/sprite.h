#pragma once
// Art and sound are named, not loaded: the backend draws or synthesises each name.

#include <string>

namespace platform {

struct Sprite {
  std::string name;  // empty: no picture
  explicit operator bool() const { return !name.empty(); }
  friend bool operator==(const Sprite&, const Sprite&) = default;
};

struct AudioClip {
  std::string name;
  float seconds = 0.0f;  // how long one play lasts
  explicit operator bool() const { return !name.empty(); }
  friend bool operator==(const AudioClip&, const AudioClip&) = default;
};

}  // namespace platform
