#include "platform/synth/sound_font_render.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::synth {

namespace {

// Small enough that a cancel is seen within a few milliseconds of work.
constexpr std::size_t kBlockFrames = 4096;
// FluidSynth starts notes on the boundaries of its 64-frame blocks; every part's synth
// starts on one of the whole piece's boundaries, so it times its notes as the whole would.
constexpr std::int64_t kSynthBlockFrames = 64;
// Two parts meet in a crossfade this long, just before the later one takes over. Both play
// the same notes there; only their reverbs differ, as each modulates its delay lines from its
// own start, and the fade goes from one to the other without a step.
constexpr std::int64_t kJoinFrames = 1024;

std::int64_t frameOf(double seconds) { return std::llround(seconds * kSampleRate); }

std::int64_t floorToSynthBlock(std::int64_t frame) {
  const std::int64_t block = frame / kSynthBlockFrames - (frame % kSynthBlockFrames < 0 ? 1 : 0);
  return block * kSynthBlockFrames;
}

struct Event {
  std::int64_t frame;
  int order;  // at one moment: controllers, then note-offs, then note-ons (a repeated key re-strikes)
  int channel;
  int a;
  int b;
  enum Kind { Control, Off, On } kind;
};

// The score's events, once for each pass given by where it starts (a loop hears the pass
// before and after its own).
std::vector<Event> eventsOf(const Score& score, const std::vector<std::int64_t>& passes) {
  std::vector<Event> events;
  events.reserve((score.notes.size() * 2 + score.controls.size()) * passes.size());
  for (std::int64_t pass : passes) {
    for (const ScoreControl& control : score.controls) {
      events.push_back({pass + frameOf(score.secondsAt(control.beat)), 0, control.channel, control.controller,
                        control.value, Event::Control});
    }
    for (const ScoreNote& note : score.notes) {
      const int velocity = std::clamp(note.velocity, 1, 127);
      const int key = std::clamp(note.key, 0, 127);
      events.push_back({pass + frameOf(score.secondsAt(note.beat)), 2, note.channel, key, velocity, Event::On});
      events.push_back({pass + frameOf(score.secondsAt(note.beat + note.beats)), 1, note.channel, key, 0, Event::Off});
    }
  }
  std::stable_sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
    return x.frame != y.frame ? x.frame < y.frame : x.order < y.order;
  });
  return events;
}

// A stretch of the whole rendered by a synth of its own.
struct Part {
  std::int64_t start = 0;    // where its synth starts: a lead-in before `from`, on the whole's grid
  std::int64_t from = 0;     // the first frame it hands on
  std::int64_t to = 0;       // one past the last
  std::int64_t fadeIn = 0;   // frames from `from` on shared with the part before
  std::int64_t fadeOut = 0;  // frames before `to` shared with the part after
};

// Frames [frame, frame + frames) of a part or of the whole; false stops the render.
using FloatSink = std::function<bool(std::int64_t frame, const float* samples, std::size_t frames)>;

struct SynthDeleter {
  void operator()(fluid_synth_t* synth) const { delete_fluid_synth(synth); }
};
struct SettingsDeleter {
  void operator()(fluid_settings_t* settings) const { delete_fluid_settings(settings); }
};

// FluidSynth fills its shared tables when its first synth is made, and a synth made on
// another thread meanwhile may start before they are whole (it plays its part several dB
// too loud). So the first synth is made alone, before any part starts; FluidSynth's
// warnings are silenced at the same time (it prints them to stderr; the game keeps its own
// log).
void readyFluidSynth() {
  static std::once_flag ready;
  std::call_once(ready, [] {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
      fluid_set_log_function(level, nullptr, nullptr);
    }
    fluid_settings_t* settings = new_fluid_settings();
    delete_fluid_synth(new_fluid_synth(settings));
    delete_fluid_settings(settings);
  });
}

bool cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

// Plays every event from the part's start on and hands on what comes out between its from
// and to. Controllers moved before its start are applied first, so its synth begins in the
// state the whole's would be in; notes struck before it are left out, which is why a part
// starts before the last such note that still sounds at its from.
std::string renderPart(const Score& score, const std::vector<Event>& events, const Part& part, StreamShaper* shaper,
                       const FloatSink& keep, const std::string& soundFont, const std::atomic<bool>* cancel) {
  if (cancelled(cancel)) return "cancelled";
  if (!std::filesystem::exists(soundFont)) return "no sound font at " + soundFont;
  std::unique_ptr<fluid_settings_t, SettingsDeleter> settings(new_fluid_settings());
  fluid_settings_setnum(settings.get(), "synth.sample-rate", kSampleRate);
  // The float output is not clipped and its level is set afterwards; the gain only keeps the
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
  if (!synth) return "FluidSynth would not start";
  const int font = fluid_synth_sfload(synth.get(), soundFont.c_str(), 1);
  if (font == FLUID_FAILED) return "cannot read the sound font " + soundFont;
  for (const ScoreChannel& channel : score.channels) {
    fluid_synth_program_select(synth.get(), channel.channel, font, channel.bank, channel.program);
    fluid_synth_cc(synth.get(), channel.channel, 7, channel.volume);
    fluid_synth_cc(synth.get(), channel.channel, 10, channel.pan);
    fluid_synth_cc(synth.get(), channel.channel, 91, channel.reverb);
    fluid_synth_cc(synth.get(), channel.channel, 93, 0);
  }
  auto next = events.begin();
  for (; next != events.end() && next->frame < part.start; ++next) {
    if (next->kind == Event::Control) fluid_synth_cc(synth.get(), next->channel, next->a, next->b);
  }

  const auto latency = static_cast<std::int64_t>(shaper ? shaper->latency() : 0);
  const std::int64_t end = part.to + latency;
  std::vector<float> block(kBlockFrames * 2);
  std::int64_t at = part.start;
  std::string error;
  const auto renderTo = [&](std::int64_t frame) {
    frame = std::min(frame, end);
    while (at < frame) {
      if (cancelled(cancel)) {
        error = "cancelled";
        return false;
      }
      const auto count = static_cast<std::size_t>(std::min<std::int64_t>(kBlockFrames, frame - at));
      fluid_synth_write_float(synth.get(), static_cast<int>(count), block.data(), 0, 2, block.data(), 1, 2);
      if (shaper) shaper->process(block.data(), count);
      // What comes out of the shaper now is the sound of latency frames ago.
      const std::int64_t first = at - latency;
      const std::int64_t from = std::max(first, part.from);
      const std::int64_t to = std::min(first + static_cast<std::int64_t>(count), part.to);
      if (from < to && !keep(from, block.data() + 2 * (from - first), static_cast<std::size_t>(to - from))) {
        error = "cannot write the sound";
        return false;
      }
      at += static_cast<std::int64_t>(count);
    }
    return true;
  };
  for (; next != events.end() && next->frame < end; ++next) {
    if (!renderTo(next->frame)) return error;
    switch (next->kind) {
      case Event::Control: fluid_synth_cc(synth.get(), next->channel, next->a, next->b); break;
      case Event::Off: fluid_synth_noteoff(synth.get(), next->channel, next->a); break;
      case Event::On: fluid_synth_noteon(synth.get(), next->channel, next->a, next->b); break;
    }
  }
  renderTo(end);
  return error;
}

// The parts of a render of `frames` frames, cut at bar lines. A loop's first part starts
// with the end of the pass before, and its last meets the first again across the loop's join.
std::vector<Part> partsOf(const Score& score, int parts, std::int64_t frames, bool loop, double leadInSeconds) {
  const int bars = std::max(1, static_cast<int>(std::ceil(score.lengthBeats / 4.0)));
  parts = std::clamp(parts, 1, bars);
  std::vector<std::int64_t> cuts{0};
  for (int i = 1; i < parts; ++i) cuts.push_back(frameOf(score.secondsAt(4.0 * std::round(bars * i / double(parts)))));
  cuts.push_back(frames);
  std::int64_t join = kJoinFrames;
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) join = std::min(join, (cuts[i + 1] - cuts[i]) / 2);

  const std::int64_t loopLength = frameOf(score.seconds());
  const std::int64_t leadIn = frameOf(std::max(leadInSeconds, 0.0));
  std::vector<Part> result;
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    Part part;
    part.fadeIn = (loop || i > 0) ? join : 0;
    part.fadeOut = (loop || i + 2 < cuts.size()) ? join : 0;
    part.from = cuts[i] - part.fadeIn;
    part.to = cuts[i + 1];
    if (!loop && i == 0) {
      result.push_back(part);  // from the silence before the piece
      continue;
    }
    std::int64_t start = part.from - leadIn;
    // Every note still held where the part begins is played from its start.
    for (std::int64_t pass : loop ? std::vector<std::int64_t>{-loopLength, 0} : std::vector<std::int64_t>{0}) {
      for (const ScoreNote& note : score.notes) {
        const std::int64_t on = pass + frameOf(score.secondsAt(note.beat));
        const std::int64_t off = pass + frameOf(score.secondsAt(note.beat + note.beats));
        if (on < part.from && off > part.from) start = std::min(start, on);
      }
    }
    // Before the piece there is only silence; a loop hears no further back than a pass.
    start = std::max(start, loop ? part.from - loopLength : std::int64_t{0});
    part.start = floorToSynthBlock(start);
    result.push_back(part);
  }
  return result;
}

// Renders the parts at once and hands on every frame of [0, frames) once: what only one part
// plays straight from its thread, each join as a crossfade once both sides are made. A
// loop's first part fades in across the loop's join, from frames before its start.
std::string renderParts(const Score& score, const std::vector<Part>& parts, std::int64_t frames, bool loop,
                        const FloatSink& sink, const ShaperMaker& shaper, const std::string& soundFont,
                        const std::atomic<bool>* cancel) {
  const std::int64_t loopLength = frameOf(score.seconds());
  const std::vector<Event> events =
      eventsOf(score, loop ? std::vector<std::int64_t>{-loopLength, 0, loopLength} : std::vector<std::int64_t>{0});
  std::vector<std::vector<float>> heads(parts.size());
  std::vector<std::vector<float>> tails(parts.size());
  std::vector<std::string> errors(parts.size());
  const auto renderOne = [&](std::size_t i) {
    const Part& part = parts[i];
    heads[i].assign(static_cast<std::size_t>(part.fadeIn) * 2, 0.0f);
    tails[i].assign(static_cast<std::size_t>(part.fadeOut) * 2, 0.0f);
    const std::int64_t ownFrom = part.from + part.fadeIn;
    const std::int64_t ownTo = part.to - part.fadeOut;
    const FloatSink keep = [&](std::int64_t frame, const float* samples, std::size_t count) {
      for (std::size_t k = 0; k < count;) {
        const std::int64_t at = frame + static_cast<std::int64_t>(k);
        if (at < ownFrom || at >= ownTo) {
          std::vector<float>& edge = at < ownFrom ? heads[i] : tails[i];
          const std::int64_t offset = at < ownFrom ? at - part.from : at - ownTo;
          edge[2 * offset] = samples[2 * k];
          edge[2 * offset + 1] = samples[2 * k + 1];
          ++k;
          continue;
        }
        const auto run = static_cast<std::size_t>(std::min(ownTo - at, static_cast<std::int64_t>(count - k)));
        if (!sink(at, samples + 2 * k, run)) return false;
        k += run;
      }
      return true;
    };
    std::unique_ptr<StreamShaper> own = shaper ? shaper() : nullptr;
    errors[i] = renderPart(score, events, part, own.get(), keep, soundFont, cancel);
  };
  // Voices and reverb add up, so the parts sound as the whole would; each on a thread of its
  // own divides the wait.
  readyFluidSynth();
  std::vector<std::thread> helpers;
  for (std::size_t i = 1; i < parts.size(); ++i) helpers.emplace_back(renderOne, i);
  renderOne(0);
  for (std::thread& helper : helpers) helper.join();
  for (const std::string& error : errors) {
    if (!error.empty()) return error;
  }

  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].fadeIn == 0) continue;
    const std::vector<float>& before = tails[(i + parts.size() - 1) % parts.size()];
    std::vector<float> joined(heads[i].size());
    const auto count = static_cast<std::size_t>(parts[i].fadeIn);
    for (std::size_t k = 0; k < count; ++k) {
      const float in = (static_cast<float>(k) + 0.5f) / static_cast<float>(count);
      for (std::size_t c = 2 * k; c < 2 * k + 2; ++c) joined[c] = before[c] * (1.0f - in) + heads[i][c] * in;
    }
    // A loop's first part fades in over the end of the loop.
    const std::int64_t at = parts[i].from < 0 ? parts[i].from + frames : parts[i].from;
    if (!sink(at, joined.data(), count)) return "cannot write the sound";
  }
  return {};
}

}  // namespace

std::size_t loopFrames(const Score& score) {
  return static_cast<std::size_t>(std::max<std::int64_t>(0, frameOf(score.seconds())));
}

ScoreRender renderScore(const Score& score, double tailSeconds, const std::string& soundFont,
                        const std::atomic<bool>* cancel, int parts) {
  ScoreRender result;
  const std::int64_t frames = frameOf(std::max(score.seconds(), 0.0) + std::max(tailSeconds, 0.0));
  result.sound.resize(static_cast<std::size_t>(frames));
  const FloatSink into = [&](std::int64_t frame, const float* samples, std::size_t count) {
    std::copy(samples, samples + 2 * count, result.sound.samples.begin() + 2 * frame);
    return true;
  };
  result.error =
      renderParts(score, partsOf(score, parts, frames, false, tailSeconds), frames, false, into, {}, soundFont, cancel);
  return result;
}

LoopRender renderLoop(const Score& score, double leadInSeconds, const PcmSink& sink, const ShaperMaker& shaper,
                      const std::string& soundFont, const std::atomic<bool>* cancel, int parts) {
  LoopRender result;
  const auto frames = static_cast<std::int64_t>(loopFrames(score));
  if (frames == 0) {
    result.error = "the score has no length";
    return result;
  }
  const FloatSink into = [&](std::int64_t frame, const float* samples, std::size_t count) {
    std::vector<std::int16_t> pcm(count * 2);
    std::transform(samples, samples + 2 * count, pcm.begin(), pcm16);
    return sink(static_cast<std::size_t>(frame), pcm.data(), count);
  };
  result.error = renderParts(score, partsOf(score, parts, frames, true, leadInSeconds), frames, true, into, shaper,
                             soundFont, cancel);
  if (result) result.frames = static_cast<std::size_t>(frames);
  return result;
}

}  // namespace platform::synth
