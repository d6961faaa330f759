#pragma once
// Runs the real table scene on the virtual clock, as fast as the machine allows, until a
// number of rounds have ended; prints a summary line.

#include <cstdint>
#include <iosfwd>
#include <memory>

#include "app/app_options.h"
#include "app/frame_shooter.h"
#include "app/hand_history.h"
#include "platform/engine.h"

namespace razuzo {

class HeadlessRunner {
 public:
  HeadlessRunner(const AppOptions& options, std::ostream& out);
  ~HeadlessRunner();

  // The exit status: 0 when every round was played and every round's money added up.
  int run();

  platform::Engine& engine() { return *engine_; }
  const HandHistory& history() const { return history_; }
  std::uint64_t seed() const { return seed_; }

 private:
  void printRound(const nlohmann::ordered_json& record);

  AppOptions options_;
  std::ostream& out_;
  std::uint64_t seed_ = 0;
  std::unique_ptr<platform::Engine> engine_;
  HandHistory history_;
  int listener_ = 0;
  std::unique_ptr<FrameShooter> shooter_;
};

}  // namespace razuzo
