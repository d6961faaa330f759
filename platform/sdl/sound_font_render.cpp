#include "platform/sdl/sound_font_render.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace platform::sdl {

namespace {

// Small enough that a cancel is seen within a few milliseconds of work.
constexpr std::size_t kBlockFrames = 4096;

struct Event {
  double seconds;
  int order;  // at one moment: controllers, then note-offs, then note-ons (a repeated key re-strikes)
  int channel;
  int a;
  int b;
  enum Kind { Control, Off, On } kind;
};

struct SynthDeleter {
  void operator()(fluid_synth_t* synth) const { delete_fluid_synth(synth); }
};
struct SettingsDeleter {
  void operator()(fluid_settings_t* settings) const { delete_fluid_settings(settings); }
};

void quietFluidLog() {
  // FluidSynth prints its warnings to stderr by default; the game keeps its own log.
  static const bool done = [] {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
      fluid_set_log_function(level, nullptr, nullptr);
    }
    return true;
  }();
  (void)done;
}

std::vector<Event> eventsOf(const Score& score) {
  std::vector<Event> events;
  events.reserve(score.notes.size() * 2 + score.controls.size());
  for (const ScoreControl& control : score.controls) {
    events.push_back({score.secondsAt(control.beat), 0, control.channel, control.controller, control.value, Event::Control});
  }
  for (const ScoreNote& note : score.notes) {
    const int velocity = std::clamp(note.velocity, 1, 127);
    const int key = std::clamp(note.key, 0, 127);
    events.push_back({score.secondsAt(note.beat), 2, note.channel, key, velocity, Event::On});
    events.push_back({score.secondsAt(note.beat + note.beats), 1, note.channel, key, 0, Event::Off});
  }
  std::stable_sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
    return x.seconds != y.seconds ? x.seconds < y.seconds : x.order < y.order;
  });
  return events;
}

}  // namespace

ScoreRender renderScore(const Score& score, double tailSeconds, const std::string& soundFont,
                        const std::atomic<bool>* cancel) {
  ScoreRender result;
  if (!std::filesystem::exists(soundFont)) {
    result.error = "no sound font at " + soundFont;
    return result;
  }
  quietFluidLog();
  std::unique_ptr<fluid_settings_t, SettingsDeleter> settings(new_fluid_settings());
  fluid_settings_setnum(settings.get(), "synth.sample-rate", kSampleRate);
  // The float output is not clipped and is normalised afterwards; the gain only keeps the
  // numbers in a comfortable range.
  fluid_settings_setnum(settings.get(), "synth.gain", 0.8);
  fluid_settings_setint(settings.get(), "synth.polyphony", 128);
  fluid_settings_setint(settings.get(), "synth.threadsafe-api", 0);
  fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
  fluid_settings_setint(settings.get(), "synth.reverb.active", 1);
  fluid_settings_setnum(settings.get(), "synth.reverb.room-size", 0.55);
  fluid_settings_setnum(settings.get(), "synth.reverb.damp", 0.45);
  fluid_settings_setnum(settings.get(), "synth.reverb.width", 0.9);
  fluid_settings_setnum(settings.get(), "synth.reverb.level", 0.6);
  std::unique_ptr<fluid_synth_t, SynthDeleter> synth(new_fluid_synth(settings.get()));
  if (!synth) {
    result.error = "FluidSynth would not start";
    return result;
  }
  const int font = fluid_synth_sfload(synth.get(), soundFont.c_str(), 1);
  if (font == FLUID_FAILED) {
    result.error = "cannot read the sound font " + soundFont;
    return result;
  }
  for (const ScoreChannel& channel : score.channels) {
    fluid_synth_program_select(synth.get(), channel.channel, font, channel.bank, channel.program);
    fluid_synth_cc(synth.get(), channel.channel, 7, channel.volume);
    fluid_synth_cc(synth.get(), channel.channel, 10, channel.pan);
    fluid_synth_cc(synth.get(), channel.channel, 91, channel.reverb);
    fluid_synth_cc(synth.get(), channel.channel, 93, 0);
  }

  const std::vector<Event> events = eventsOf(score);
  const double endSeconds = score.seconds() + std::max(tailSeconds, 0.0);
  SoundBuffer& out = result.sound;
  out.resize(out.frameAt(endSeconds));
  std::size_t done = 0;
  const auto renderTo = [&](std::size_t frame) {
    frame = std::min(frame, out.frames());
    while (done < frame) {
      if (cancel && cancel->load(std::memory_order_relaxed)) return false;
      const std::size_t count = std::min(kBlockFrames, frame - done);
      float* at = out.samples.data() + done * 2;
      fluid_synth_write_float(synth.get(), static_cast<int>(count), at, 0, 2, at, 1, 2);
      done += count;
    }
    return true;
  };
  for (const Event& event : events) {
    if (!renderTo(out.frameAt(event.seconds))) {
      result.error = "cancelled";
      return result;
    }
    switch (event.kind) {
      case Event::Control: fluid_synth_cc(synth.get(), event.channel, event.a, event.b); break;
      case Event::Off: fluid_synth_noteoff(synth.get(), event.channel, event.a); break;
      case Event::On: fluid_synth_noteon(synth.get(), event.channel, event.a, event.b); break;
    }
  }
  if (!renderTo(out.frames())) result.error = "cancelled";
  return result;
}

ScoreRender renderLoop(const Score& score, double tailSeconds, const std::string& soundFont,
                       const std::atomic<bool>* cancel) {
  ScoreRender result = renderScore(score, tailSeconds, soundFont, cancel);
  if (result) result.sound.foldTailInto(result.sound.frameAt(score.seconds()));
  return result;
}

}  // namespace platform::sdl
