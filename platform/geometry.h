/*
 * Holds coordinates, scales and colours as small float structs, with Vec3 carrying the arithmetic
 * that world positions are composed from. Equality compares the members exactly, so values that
 * differ only by rounding are unequal.
 */
#pragma once
// Plain value types shared by every layer; no engine behind them.

#include <cmath>

namespace platform {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  friend bool operator==(const Vec3&, const Vec3&) = default;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
  // Spares the square root where only an order of lengths matters: (3, 4, 0) gives 25 here and 5
  // from magnitude().
  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  static float distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
  // Component-wise product, as scales compose.
  static Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};

inline constexpr Vec3 kOne{1.0f, 1.0f, 1.0f};

struct Colour {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;
  friend bool operator==(const Colour&, const Colour&) = default;
};

}  // namespace platform
