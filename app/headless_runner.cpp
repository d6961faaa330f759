#include "app/headless_runner.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <ostream>

#include <fmt/format.h>

#include "round/ledger_audit.h"
#include "round/razuzo_manager.h"

namespace razuzo {

namespace {

AppOptions withRounds(AppOptions options) {
  // Headless, a run always ends: a short demo when no number is given.
  if (options.rounds <= 0) options.rounds = 10;
  return options;
}

}  // namespace

HeadlessRunner::HeadlessRunner(const AppOptions& options, std::ostream& out)
    : options_(withRounds(options)),
      out_(out),
      session_(options_, std::make_unique<platform::ManualTimeSource>(options.frameStep), out) {}

HeadlessRunner::~HeadlessRunner() { engine().setRenderer(nullptr); }

int HeadlessRunner::run() {
  if (session_.locked()) {
    std::cerr << session_.lockRefusal() << "\n";
    return session_.refusalStatus();
  }
  if (!options_.screenshotDir.empty()) {
    std::error_code error;
    std::filesystem::create_directories(options_.screenshotDir, error);
    if (error) {
      out_ << "cannot make the screenshot folder " << options_.screenshotDir << ": " << error.message() << "\n";
      return 2;
    }
    shooter_ = std::make_unique<FrameShooter>(options_.screenshotDir, options_.screenshotEvery, options_.width,
                                              options_.height);
    engine().setRenderer(shooter_.get());
  }
  if (!session_.open()) return 2;
  const auto wallStart = std::chrono::steady_clock::now();
  // A round takes well under five minutes of table time; a table that goes quiet for longer
  // is waiting for a user who is not there.
  const double limit = 300.0 * session_.rounds() + 60.0;
  platform::Clock& clock = engine().clock();
  while (!session_.finished() && clock.realTime() < limit) {
    if (!options_.everyFrame) engine().passQuietFrames(limit);
    engine().frame();
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  if (shooter_) {
    engine().setRenderer(nullptr);
    out_ << fmt::format("screenshots {} ({}x{}) in {}\n", shooter_->written(), options_.width, options_.height,
                        options_.screenshotDir);
  }
  int status = session_.summarise(wall, !session_.finished());
  if (options_.speed > 0 && session_.history().roundsEnded() > 0) {
    const double played = clock.elapsedTime();
    out_ << fmt::format("table speed {}x: {:.1f} s of play for {} rounds, {:.2f} s a round\n", options_.speed, played,
                        session_.history().roundsEnded(), played / session_.history().roundsEnded());
  }
  if (options_.auditLedger) {
    // The table closes first, as it would when the user leaves: no round stays in play.
    if (RazuzoManager::Instance) RazuzoManager::Instance->settleOnLeave();
    session_.afterFrame();
    const LedgerAudit audit = LedgerAudit::of(engine().settings());
    out_ << audit.summary() << "\n";
    if (!audit.sound() && status == 0) status = 9;
  }
  if (shooter_ && shooter_->failed()) {
    out_ << "a screenshot could not be written\n";
    return 2;
  }
  return status;
}

}  // namespace razuzo
