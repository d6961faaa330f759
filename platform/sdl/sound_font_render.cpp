#include "platform/sdl/sound_font_render.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <limits>
#include <thread>
#include <vector>

namespace platform::sdl {

namespace {

// Small enough that a cancel is seen within a few milliseconds of work.
constexpr std::size_t kBlockFrames = 4096;
constexpr double kPartFadeSeconds = 0.3;
// FluidSynth starts notes on the boundaries of its 64-frame blocks; a part that starts on
// one of the whole piece's boundaries times its notes exactly as the whole would.
constexpr std::size_t kSynthBlockFrames = 64;

std::size_t partOffset(const Score& score, double fromBeat) {
  const SoundBuffer clock;
  return clock.frameAt(score.secondsAt(std::max(fromBeat, 0.0))) / kSynthBlockFrames * kSynthBlockFrames;
}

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

// The notes that start in [fromBeat, toBeat), rendered from fromBeat until tailSeconds past
// untilBeat, when they and the reverb have died away. Controllers set before fromBeat are
// applied at its start, so the part begins in the state the whole would be in.
ScoreRender renderPart(const Score& score, double fromBeat, double toBeat, double untilBeat, double tailSeconds,
                       const std::string& soundFont, const std::atomic<bool>* cancel) {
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

  Score part = score;
  part.notes.clear();
  part.controls.clear();
  for (const ScoreNote& note : score.notes) {
    if (note.beat >= fromBeat && note.beat < toBeat) part.notes.push_back(note);
  }
  for (const ScoreControl& control : score.controls) {
    if (control.beat < fromBeat) {
      fluid_synth_cc(synth.get(), control.channel, control.controller, control.value);
    } else if (control.beat < toBeat) {
      part.controls.push_back(control);
    }
  }
  const std::vector<Event> events = eventsOf(part);
  SoundBuffer& out = result.sound;
  const std::size_t offset = partOffset(score, fromBeat);
  out.resize(out.frameAt(score.secondsAt(untilBeat) + std::max(tailSeconds, 0.0)) - offset);
  std::size_t done = 0;
  const auto renderTo = [&](std::size_t frame) {
    frame = std::min(frame > offset ? frame - offset : 0, out.frames());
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
  if (!renderTo(offset + out.frames())) result.error = "cancelled";
  return result;
}

}  // namespace

ScoreRender renderScore(const Score& score, double tailSeconds, const std::string& soundFont,
                        const std::atomic<bool>* cancel, int parts) {
  // Voices and the reverb add up, so parts rendered apart and laid over each other at their
  // places sound as the whole would; each part on a thread of its own divides the wait.
  const int bars = std::max(1, static_cast<int>(std::ceil(score.lengthBeats / 4.0)));
  parts = std::clamp(parts, 1, bars);
  std::vector<double> cuts{-std::numeric_limits<double>::infinity()};
  for (int i = 1; i < parts; ++i) cuts.push_back(4.0 * std::round(static_cast<double>(bars) * i / parts));
  cuts.push_back(std::numeric_limits<double>::infinity());
  std::vector<ScoreRender> rendered(static_cast<std::size_t>(parts));
  const auto renderOne = [&](std::size_t i) {
    // A part rings on until its own last note has been let go, however far past its cut.
    double until = std::min(cuts[i + 1], score.lengthBeats);
    if (i + 1 < rendered.size()) {
      for (const ScoreNote& note : score.notes) {
        if (note.beat >= cuts[i] && note.beat < cuts[i + 1]) until = std::max(until, note.beat + note.beats);
      }
      until = std::min(until, score.lengthBeats);
    }
    rendered[i] = renderPart(score, cuts[i], cuts[i + 1], until, tailSeconds, soundFont, cancel);
    // What still rings when a part is cut off fades first, so no part ends in a step.
    SoundBuffer& sound = rendered[i].sound;
    const std::size_t fade = std::min(sound.frames(), sound.frameAt(kPartFadeSeconds));
    for (std::size_t f = 0; f < fade; ++f) {
      const float gain = 1.0f - static_cast<float>(f + 1) / static_cast<float>(fade);
      const std::size_t frame = sound.frames() - fade + f;
      sound.samples[2 * frame] *= gain;
      sound.samples[2 * frame + 1] *= gain;
    }
  };
  std::vector<std::thread> helpers;
  for (std::size_t i = 1; i < rendered.size(); ++i) helpers.emplace_back(renderOne, i);
  renderOne(0);
  for (std::thread& helper : helpers) helper.join();

  ScoreRender result;
  result.sound.resize(result.sound.frameAt(score.seconds() + std::max(tailSeconds, 0.0)));
  for (std::size_t i = 0; i < rendered.size(); ++i) {
    if (!rendered[i]) return rendered[i];
    result.sound.mixIn(rendered[i].sound, partOffset(score, cuts[i]));
  }
  result.sound.resize(result.sound.frameAt(score.seconds() + std::max(tailSeconds, 0.0)));
  return result;
}

ScoreRender renderLoop(const Score& score, double tailSeconds, const std::string& soundFont,
                       const std::atomic<bool>* cancel, int parts) {
  ScoreRender result = renderScore(score, tailSeconds, soundFont, cancel, parts);
  if (result) result.sound.foldTailInto(result.sound.frameAt(score.seconds()));
  return result;
}

}  // namespace platform::sdl
