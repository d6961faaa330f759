#include <SDL.h>

#include <csignal>
#include <iostream>
#include <memory>
#include <string_view>

#include "app/advise_command.h"
#include "app/app_options.h"
#include "app/headless_runner.h"
#include "app/ledger_commands.h"
#include "app/simulate_command.h"
#include "app/window_runner.h"
#include "platform/sdl/window.h"
#include "rules/money_text.h"

int main(int argc, char** argv) {
  // A write past the file-size limit then fails with EFBIG, and is held and retried like a
  // write to a full disk, instead of ending the game with no word.
  signal(SIGXFSZ, SIG_IGN);

  // The rules on their own, without a table: answered and done.
  const std::string_view command = argc > 1 ? argv[1] : "";
  if (command == "advise") return razuzo::runAdviseCommand(argc - 1, argv + 1, std::cout, std::cerr);
  if (command == "simulate") return razuzo::runSimulateCommand(argc - 1, argv + 1, std::cout, std::cerr);
  // The window's sounds, made by a child of the game (see WindowRunner::makeSoundsApart).
  if (command == "make-sound" && argc == 3) return razuzo::WindowRunner::makeSounds(argv[2]);

  razuzo::AppOptions options;
  if (auto status = razuzo::parseOptions(argc, argv, options)) return *status;

  if (auto status = razuzo::runLedgerCommand(options, std::cout, std::cerr)) return *status;

  razuzo::MoneyText::useUserLocale();
  if (!options.locale.empty() && !razuzo::MoneyText::useLocaleNamed(options.locale)) {
    std::cerr << "razuzo: no locale named " << razuzo::shownArgument(options.locale)
              << " on this machine; using the default\n";
  }
  if (options.headless) {
    razuzo::HeadlessRunner runner(options, std::cout);
    return runner.run();
  }
  // Before SDL's video starts here: the probe is a fork of this process.
  std::unique_ptr<platform::sdl::RendererProbe> probe = razuzo::WindowRunner::probeAhead(options);
  if (const std::string reason = platform::sdl::Window::unavailableReason(); !reason.empty()) {
    std::cerr << "razuzo: no display to open a window on (" << reason
              << "); to play without one: razuzo --headless --autoplay --rounds 10 --screenshot shots\n";
    return 1;
  }
  razuzo::WindowRunner runner(options, std::cout);
  runner.useRendererProbe(std::move(probe));
  runner.makeSoundsApart("/proc/self/exe");
  const int status = runner.run();
  if (status == razuzo::GameSession::ALREADY_RUNNING_STATUS || status == razuzo::GameSession::FOLDER_REFUSED_STATUS) {
    // Started from a desktop there is nobody reading the terminal: say it where it is seen.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Razuzo", runner.lockRefusal().c_str(), nullptr);
  }
  return status;
}
