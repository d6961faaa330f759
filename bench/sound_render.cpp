// Makes every sound as the game does at start and measures it: the time each takes to make
// on its worker, the memory the making takes, the levels, and the loop's join. Writes, for a
// listener and for sox:
//   table-mix.wav    30 s of the table's music at its in-game volume with a round's effects
//   table-join.wav   the last 3 s of the table's loop straight into its first 3 s
//   lobby-join.wav   the same for the lobby's loop
//   effects.wav      every effect and sting in turn, a second apart
// Usage: build/bench/sound_render [output folder, default .]
//        then e.g. `sox table-mix.wav -n stat`.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>

#include <fmt/format.h>

#include "content/sound_catalogue.h"
#include "platform/audio_source.h"
#include "platform/engine.h"
#include "platform/synth/sound_bank.h"
#include "table/effects/razuzo_audio_manager.h"
#include "table/panels/panel_templates.h"

namespace {

using platform::synth::BankSound;
using platform::synth::SoundBank;
using platform::synth::SoundBuffer;

// A take of the sound as it is played: from memory, or read from the file it is streamed from.
std::vector<std::int16_t> pcmOf(const BankSound& sound, std::size_t take = 0) {
  return sound.file.empty() ? sound.takes[take] : platform::synth::readWav(sound.file);
}

double peakMemoryMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

SoundBuffer fromPcm(const std::vector<std::int16_t>& pcm) {
  SoundBuffer buffer(pcm.size() / 2);
  for (std::size_t i = 0; i < pcm.size(); ++i) buffer.samples[i] = static_cast<float>(pcm[i]) / 32767.0f;
  return buffer;
}

// The mixer's arithmetic: each sound at its channel's volume (of 128 steps), summed.
float mixGain(float volume) { return std::round(std::clamp(volume, 0.0f, 1.0f) * 128.0f) / 128.0f; }

struct Levels {
  double peak;
  double rms;
  float step;
};

Levels levelsOf(const SoundBuffer& sound) { return {sound.peakDb(), sound.rmsDb(), sound.largestStep()}; }

// The steps across the join of a loop played round: from its last samples into its first.
float joinStep(const std::vector<std::int16_t>& pcm) {
  if (pcm.size() < 4) return 0.0f;
  const std::size_t n = pcm.size();
  const float left = std::abs(static_cast<float>(pcm[0]) - static_cast<float>(pcm[n - 2])) / 32767.0f;
  const float right = std::abs(static_cast<float>(pcm[1]) - static_cast<float>(pcm[n - 1])) / 32767.0f;
  return std::max(left, right);
}

SoundBuffer joinOf(const BankSound& sound, double seconds) {
  const SoundBuffer loop = fromPcm(pcmOf(sound));
  const std::size_t frames = std::min(loop.frames(), loop.frameAt(seconds));
  SoundBuffer joined(frames * 2);
  std::copy(loop.samples.end() - static_cast<std::ptrdiff_t>(frames * 2), loop.samples.end(), joined.samples.begin());
  std::copy(loop.samples.begin(), loop.samples.begin() + static_cast<std::ptrdiff_t>(frames * 2),
            joined.samples.begin() + static_cast<std::ptrdiff_t>(frames * 2));
  return joined;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path out = argc > 1 ? argv[1] : ".";
  std::filesystem::create_directories(out);

  // The volumes are the game's own, as its sound manager sets them up.
  platform::Engine engine;
  razuzo::RazuzoAudioManager& manager = razuzo::buildAudioManager(engine.createObject("audio"));
  const float musicVolume = manager.source_ground->volume;
  const float effectsVolume = 1.0f;

  const auto began = std::chrono::steady_clock::now();
  SoundBank bank(razuzo::content::soundRecipes());
  bank.start();
  if (!bank.waitForAll(120.0)) {
    for (const std::string& problem : bank.problems()) std::cerr << problem << "\n";
    return 1;
  }
  const double allSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  const double makingMiB = peakMemoryMiB();

  std::cout << fmt::format("{:<18} {:>7} {:>9} {:>8} {:>8} {:>10} {:>10}\n", "sound", "made s", "length s", "peak dB",
                           "rms dB", "max step", "join step");
  for (const std::string& name : bank.names()) {
    const auto sound = bank.find(name);
    for (std::size_t take = 0; take < std::max<std::size_t>(sound->takes.size(), 1); ++take) {
      const std::vector<std::int16_t> pcm = pcmOf(*sound, take);
      const SoundBuffer buffer = fromPcm(pcm);
      const Levels levels = levelsOf(buffer);
      std::cout << fmt::format("{:<18} {:>7.2f} {:>9.2f} {:>8.1f} {:>8.1f} {:>10.4f} {:>10}\n",
                               take == 0 ? name : fmt::format("  take {}", take + 1), sound->secondsToMake,
                               buffer.seconds(), levels.peak, levels.rms, levels.step,
                               sound->loops ? fmt::format("{:.4f}", joinStep(pcm)) : "-");
    }
  }
  std::cout << fmt::format("everything made in {:.2f} s on the worker threads, the process at {:.1f} MiB at most\n",
                           allSeconds, makingMiB);

  // A round's sounds over the table's music, at the moments a round makes them.
  const auto music = fromPcm(pcmOf(*bank.find("music/background")));
  SoundBuffer mix(music.frameAt(30.0));
  for (std::size_t at = 0; at < mix.frames(); at += music.frames()) mix.mixIn(music, at, mixGain(musicVolume));
  mix.resize(music.frameAt(30.0));
  struct Cue {
    double at;
    const char* name;
    double holdSeconds = 0.0;  // a loop runs this long
  };
  const Cue cues[] = {
      {2.0, "sound/click"}, {2.1, "sound/chip"},  {2.6, "sound/chip"},       {3.0, "sound/chip"},
      {3.3, "sound/chip"},  {3.5, "sound/chip"},  {5.0, "sound/deal", 0.75}, {6.5, "sound/tick"},
      {7.5, "sound/tick"},  {8.5, "sound/tick"},  {9.0, "sound/click"},      {9.6, "sound/flip"},
      {10.0, "sound/flip"}, {11.0, "sound/win"},  {11.8, "sound/chip"},      {12.0, "sound/chip"},
      {12.2, "sound/chip"}, {16.0, "sound/lose"}, {20.0, "sound/draw"},      {24.0, "sound/blackjack"},
      {25.0, "sound/chip"}, {25.1, "sound/chip"}, {25.2, "sound/chip"},      {25.3, "sound/chip"},
  };
  std::size_t chipTake = 0;
  for (const Cue& cue : cues) {
    const auto sound = bank.find(cue.name);
    const auto& take = sound->takes[cue.name == std::string("sound/chip") ? chipTake++ % sound->takes.size() : 0];
    SoundBuffer effect = fromPcm(take);
    if (cue.holdSeconds > 0.0) {
      SoundBuffer held(effect.frameAt(cue.holdSeconds));
      for (std::size_t at = 0; at < held.frames(); at += effect.frames()) held.mixIn(effect, at);
      held.resize(effect.frameAt(cue.holdSeconds));
      effect = held;
    }
    mix.mixIn(effect, mix.frameAt(cue.at), mixGain(effectsVolume));
  }
  const Levels mixed = levelsOf(mix);
  std::cout << fmt::format("table-mix.wav: 30 s, music at volume {:.2f}: peak {:.1f} dBFS, rms {:.1f} dBFS\n",
                           musicVolume, mixed.peak, mixed.rms);
  platform::synth::writeWav((out / "table-mix.wav").string(), mix.toPcm16(), platform::synth::kSampleRate);

  for (const auto& [name, file] :
       {std::pair{"music/background", "table-join.wav"}, {"music/lobby", "lobby-join.wav"}}) {
    const SoundBuffer joined = joinOf(*bank.find(name), 3.0);
    platform::synth::writeWav((out / file).string(), joined.toPcm16(), platform::synth::kSampleRate);
  }

  SoundBuffer effects;
  double at = 0.5;
  for (const std::string& name : bank.names()) {
    if (name.starts_with("music/")) continue;
    for (const auto& take : bank.find(name)->takes) {
      effects.mixIn(fromPcm(take), effects.frameAt(at));
      at += std::max(1.0, fromPcm(take).seconds() + 0.5);
    }
  }
  platform::synth::writeWav((out / "effects.wav").string(), effects.toPcm16(), platform::synth::kSampleRate);
  std::cout << "wrote table-mix.wav, table-join.wav, lobby-join.wav, effects.wav in " << out.string() << "\n";
  return 0;
}
