#pragma once
// Game time, real time and the time scale, sampled once per frame so that every task and
// component of a frame sees the same "now".

#include <chrono>
#include <cstdint>

namespace platform {

class Clock {
 public:
  // A stall or a resume from the background must not jump every flight, animation and
  // game-time wait at once: game time takes at most this much from one frame. Real time
  // takes the whole delta, so that the betting time and the bots' delays keep to the wall
  // clock.
  static constexpr double kMaxFrameDelta = 0.25;
  static constexpr double kFixedStep = 0.02;

  double gameTime() const { return gameTime_; }
  double realTime() const { return realTime_; }
  float deltaTime() const { return static_cast<float>(gameDelta_); }
  // The frame's step before the time scale, capped as game time is: for motion that goes
  // on while the game is paused, and must not jump after a stall all the same.
  float unscaledDeltaTime() const { return static_cast<float>(unscaledDelta_); }
  // The sum of the unscaled deltas: for such motion set from the clock alone.
  double unscaledTime() const { return unscaledTime_; }
  // The wall-clock seconds this frame added to realTime(), uncapped.
  double realDeltaTime() const { return realDelta_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
  std::uint64_t frameCount() const { return frameCount_; }

  // The table's speed: every wait and motion, real time's and game time's alike, runs this
  // many times faster, so the round keeps its order and proportions.
  void setPace(double pace) { pace_ = pace > 0.0 ? pace : 1.0; }
  double pace() const { return pace_; }
  // The time that really passed, before the pace: how long the player waited.
  double elapsedTime() const { return elapsed_; }

  // Starts a new frame with this much real time passed; returns the game delta.
  double advance(double realDelta);
  // Frames of one steady real delta, each as advance(realDelta) takes it, for as long as the
  // next one would end before the real time `realBefore` and the game time `gameBefore`
  // (both by `margin`) and, exactly, before the real time `realLimit`. Each frame's game
  // delta is added to `fixedAccumulator`, whose whole fixed steps (to within `margin`) are
  // taken out and counted in `fixedTicks`. Returns the frames taken.
  std::uint64_t advanceWhileBefore(double realDelta, double realLimit, double realBefore, double gameBefore,
                                   double margin, double& fixedAccumulator, std::uint64_t& fixedTicks);

 private:
  double gameTime_ = 0.0;
  double realTime_ = 0.0;
  double gameDelta_ = 0.0;
  double unscaledDelta_ = 0.0;
  double unscaledTime_ = 0.0;
  double realDelta_ = 0.0;
  float timeScale_ = 1.0f;
  double pace_ = 1.0;
  double elapsed_ = 0.0;
  std::uint64_t frameCount_ = 0;
};

// Where a frame's real delta comes from.
class TimeSource {
 public:
  virtual ~TimeSource() = default;
  virtual double nextFrameDelta() = 0;
  // The one delta every frame takes, for a source that has one; 0 otherwise.
  virtual double steadyStep() const { return 0.0; }
};

// The virtual clock of tests and headless runs: every frame lasts the same step. The
// default, 1/64 s, is exact in binary, so that waits end on the frame a test expects.
class ManualTimeSource : public TimeSource {
 public:
  static constexpr double kDefaultStep = 1.0 / 64.0;
  explicit ManualTimeSource(double step = kDefaultStep) : step_(step) {}
  double nextFrameDelta() override { return step_; }
  double steadyStep() const override { return step_; }
  void setStep(double step) { step_ = step; }
  double step() const { return step_; }

 private:
  double step_;
};

class SteadyTimeSource : public TimeSource {
 public:
  double nextFrameDelta() override;

 private:
  std::chrono::steady_clock::time_point last_{};
  bool started_ = false;
};

}  // namespace platform
