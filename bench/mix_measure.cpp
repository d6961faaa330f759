// The mix as a player hears it: the music's loudness, each effect against the music under
// it, the peak and the clipped samples, the jump at a change of music. By default it plays
// ten autoplayed rounds in a real window (a display is needed; Xvfb will do) and measures
// what they played; with --capture and --sound-log it measures a run made elsewhere
// (razuzo --sound-log FILE with SDL_AUDIODRIVER=disk and SDL_DISKAUDIOFILE).
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>

#include <fmt/format.h>

#include "bench/mix/mix_analysis.h"
#include "bench/mix/mix_capture.h"

int main(int argc, char** argv) {
  CLI::App cli{"Measures the mix of a window run of the game"};
  std::string capture;
  std::string soundLog;
  std::string sounds;
  mix_check::CaptureOptions options;
  options.folder = (std::filesystem::temp_directory_path() / "razuzo-mix-measure").string();
  cli.add_option("--capture", capture, "Raw 16-bit stereo at 44.1 kHz, as the disk audio driver writes it");
  cli.add_option("--sound-log", soundLog, "The game's sound log of the same run");
  cli.add_option("--sounds", sounds,
                 "The sounds that run made (its data folder's sound/): the music under each effect is taken away");
  cli.add_option("--folder", options.folder, "Where a run of its own is kept (its made music is kept for the next)");
  cli.add_option("--rounds", options.rounds, "Rounds of a run of its own");
  cli.add_option("--seed", options.seed, "Seed of a run of its own");
  CLI11_PARSE(cli, argc, argv);

  if (capture.empty() != soundLog.empty()) {
    std::cerr << "mix_measure: --capture and --sound-log go together\n";
    return 2;
  }
  if (capture.empty()) {
    const mix_check::Capture made = mix_check::captureWindowRun(options);
    if (!made.ok) {
      std::cerr << "mix_measure: " << made.error << "\n";
      return 1;
    }
    std::cout << fmt::format("mix: {} rounds played in {:.1f} s of wall time, seed {}\n", options.rounds,
                             made.wallSeconds, options.seed);
    capture = made.audio;
    soundLog = made.soundLog;
    sounds = made.sounds;
  }
  const auto pcm = mix_check::readCapture(capture);
  const auto events = mix_check::readSoundLog(soundLog);
  if (pcm.empty()) {
    std::cerr << "mix_measure: nothing was heard in " << capture << "\n";
    return 1;
  }
  std::cout << mix_check::report(mix_check::measureMix(pcm, events, mix_check::musicIn(sounds)));
  return 0;
}
