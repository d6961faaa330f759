#pragma once
// Runs the real table scene on the virtual clock, as fast as the machine allows, until a
// number of rounds have ended; prints a summary line.

#include <iosfwd>
#include <memory>

#include "app/app_options.h"
#include "app/frame_shooter.h"
#include "app/game_session.h"

namespace razuzo {

class HeadlessRunner {
 public:
  HeadlessRunner(const AppOptions& options, std::ostream& out);
  ~HeadlessRunner();

  // The exit status: 0 when every round was played and every round's money added up.
  int run();

  platform::Engine& engine() { return session_.engine(); }
  const HandHistory& history() const { return session_.history(); }
  std::uint64_t seed() const { return session_.seed(); }

 private:
  AppOptions options_;
  std::ostream& out_;
  GameSession session_;
  std::unique_ptr<FrameShooter> shooter_;
};

}  // namespace razuzo
