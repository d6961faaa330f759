#include "bench/mix/mix_analysis.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include <fmt/format.h>

namespace mix_check {

namespace {

// An effect's reverb and release ring on a little past the length of its sound.
constexpr double kShotTailSeconds = 0.15;
// Around a piece starting or stopping the music is fading, not "the music".
constexpr double kChangeBeforeSeconds = 0.5;
constexpr double kChangeAfterSeconds = 1.0;
// Where a change of piece is looked at for a jump.
constexpr double kStepBeforeSeconds = 0.05;
constexpr double kStepAfterSeconds = 0.5;
// The music around an effect, and how much of it is enough to stand for it.
constexpr double kAroundSeconds = 8.0;
constexpr double kEnoughAroundSeconds = 1.2;
constexpr double kShortestRunSeconds = 0.4;
constexpr double kQuietestAround = 0.01;  // 20 dB under the piece's whole level
// An effect that adds less than this share of the music's energy is not heard over it.
constexpr double kHeardShare = 0.05;
constexpr double kNothing = -100.0;
// The short-term meter's window, the longest it measures over (a longer one is slow to set).
constexpr double kLongestWindowSeconds = 3.0;
constexpr double kShortestWindowSeconds = 0.4;
constexpr double kStepBandHz = 1000.0;

using State = std::unique_ptr<ebur128_state, void (*)(ebur128_state*)>;

State makeState(int mode) {
  return State(ebur128_init(2, kRate, mode), [](ebur128_state* st) { ebur128_destroy(&st); });
}

std::size_t framesFor(double seconds) { return static_cast<std::size_t>(std::llround(std::max(0.0, seconds) * kRate)); }

double meanSquare(double lufs) { return std::pow(10.0, (lufs + 0.691) / 10.0); }

struct Run {
  std::size_t from = 0;
  std::size_t to = 0;  // past the last frame
  int piece = 0;
};

// What sounds at each frame: which piece of music (0 none, 1 the one measured, 2 another),
// whether an effect does, and whether the music is near a change of piece.
struct Timeline {
  std::vector<std::uint8_t> piece;
  std::vector<std::uint8_t> effect;
  std::vector<std::uint8_t> guard;
  std::vector<std::size_t> changes;
  std::vector<Run> runs;  // the music alone, long enough to measure

  Timeline(std::size_t frames, const std::vector<SoundEvent>& events, const std::string& musicName)
      : piece(frames, 0), effect(frames, 0), guard(frames, 0) {
    const auto mark = [frames](std::vector<std::uint8_t>& what, std::size_t from, std::size_t to, std::uint8_t value) {
      for (std::size_t i = std::min(from, frames); i < std::min(to, frames); ++i) what[i] = value;
    };
    std::map<std::string, std::size_t> playing;  // loops and pieces, from their start
    const auto isMusic = [](const std::string& name) { return name.starts_with("music/"); };
    const auto end = [&](const std::string& name, std::size_t at) {
      auto found = playing.find(name);
      if (found == playing.end()) return;
      if (isMusic(name)) {
        mark(piece, found->second, at, name == musicName ? 1 : 2);
      } else {
        mark(effect, found->second, at, 1);
      }
      playing.erase(found);
    };
    for (const SoundEvent& event : events) {
      const auto at = static_cast<std::size_t>(event.frame);
      if (event.kind == "shot") {
        mark(effect, at, at + framesFor(event.seconds + kShotTailSeconds), 1);
      } else if (event.kind == "play") {
        end(event.name, at);
        playing[event.name] = at;
        if (isMusic(event.name)) changes.push_back(at);
      } else if (event.kind == "stop") {
        if (isMusic(event.name) && playing.contains(event.name)) changes.push_back(at);
        end(event.name, at);
      }
    }
    while (!playing.empty()) end(playing.begin()->first, frames);
    for (std::size_t at : changes) {
      mark(guard, at - std::min(at, framesFor(kChangeBeforeSeconds)), at + framesFor(kChangeAfterSeconds), 1);
    }
    std::size_t i = 0;
    while (i < frames) {
      if (!piece[i] || effect[i] || guard[i]) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < frames && piece[j] == piece[i] && !effect[j] && !guard[j]) ++j;
      if (j - i >= framesFor(kShortestRunSeconds)) runs.push_back({i, j, piece[i]});
      i = j;
    }
  }
};

// Integrated loudness of the given stretches together, gated as BS.1770 gates.
double integrated(const std::vector<std::int16_t>& pcm, const std::vector<Run>& runs) {
  std::vector<State> states;
  std::vector<ebur128_state*> raw;
  for (const Run& run : runs) {
    if (run.to - run.from < framesFor(kShortestRunSeconds)) continue;
    states.push_back(makeState(EBUR128_MODE_I));
    ebur128_add_frames_short(states.back().get(), pcm.data() + 2 * run.from, run.to - run.from);
    raw.push_back(states.back().get());
  }
  double lufs = -200.0;
  if (raw.empty() || ebur128_loudness_global_multiple(raw.data(), raw.size(), &lufs) != EBUR128_SUCCESS) return -200.0;
  return std::isfinite(lufs) ? lufs : -200.0;
}

// The K-weighted mean square of what was heard over [from, to), the filters settled first;
// of its first three seconds when it is longer (the longest window the meter keeps).
double heardMeanSquare(const std::vector<std::int16_t>& pcm, std::size_t from, std::size_t to) {
  const std::size_t frames = pcm.size() / 2;
  to = std::min({to, frames, from + framesFor(kLongestWindowSeconds)});
  if (to <= from) return 0.0;
  const std::size_t settle = from - std::min(from, framesFor(0.4));
  State state = makeState(EBUR128_MODE_S);
  ebur128_add_frames_short(state.get(), pcm.data() + 2 * settle, to - settle);
  const auto windowMs = static_cast<unsigned long>(std::llround(static_cast<double>(to - from) * 1000.0 / kRate));
  double lufs = -200.0;
  if (ebur128_loudness_window(state.get(), std::max(windowMs, 1ul), &lufs) != EBUR128_SUCCESS || !std::isfinite(lufs)) {
    return 0.0;
  }
  return meanSquare(lufs);
}

// The music stream's fades, and the crossfade of a repeat back into the piece.
constexpr double kMusicFadeInSeconds = 0.3;
constexpr double kMusicFadeOutSeconds = 0.4;
constexpr std::size_t kJoinFrames = kRate / 4;
// A piece is placed in what was heard to the frame, within this much of where the log puts it:
// the log's frames may be a few device buffers from where a sound is heard.
constexpr long kAlignFrames = 8 * 1024 + 256;
constexpr long kCoarseStepFrames = 16;
constexpr double kCoarseSeconds = 0.5;
constexpr double kAlignSeconds = 3.0;
constexpr double kLeastMatch = 0.8;
// The music under an effect is scaled to what was heard this far around it, where nothing
// else sounds when there is this much of that.
constexpr double kFitAroundSeconds = 0.5;
constexpr double kLeastFitSeconds = 0.25;
// A deal's loop ends over a short fade.
constexpr double kLoopTailSeconds = 0.04;
constexpr double kLongestEffectSeconds = 4.0;

// A piece as it was heard: its file's frame 0 at a frame of the capture, steady (neither
// fading in nor out) over [steadyFrom, steadyTo).
struct Placed {
  const MusicTrack* track = nullptr;
  std::size_t start = 0;
  std::size_t steadyFrom = 0;
  std::size_t steadyTo = 0;
  long late = 0;  // frames after the log's frame for it
};

// The log's frames moved to where the music shows that the run was heard: the log places
// what starts on the output the mixer has handed on, and the device may hold a buffer more.
std::vector<SoundEvent> asHeard(std::vector<SoundEvent> events, const std::vector<Placed>& music) {
  if (music.empty() || music.front().late == 0) return events;
  const long late = music.front().late;
  for (SoundEvent& event : events) {
    event.frame = late < 0 && event.frame < static_cast<std::uint64_t>(-late)
                      ? 0
                      : event.frame + static_cast<std::uint64_t>(late);
  }
  return events;
}

// The piece's frame k frames after it started, as the stream plays it: round the repeat,
// whose first frames are crossfaded from the piece's start (where its end rings on).
void trackFrame(const MusicTrack& track, std::size_t k, double& left, double& right) {
  const std::size_t frames = track.pcm.size() / 2;
  if (k < frames) {
    left = track.pcm[2 * k];
    right = track.pcm[2 * k + 1];
    return;
  }
  const std::size_t loopStart = track.loopStart < frames ? track.loopStart : 0;
  const std::size_t j = (k - frames) % (frames - loopStart);
  left = track.pcm[2 * (loopStart + j)];
  right = track.pcm[2 * (loopStart + j) + 1];
  if (loopStart > 0 && j < std::min(kJoinFrames, frames)) {
    const double in = static_cast<double>(j) / static_cast<double>(kJoinFrames);
    left = left * in + track.pcm[2 * j] * (1.0 - in);
    right = right * in + track.pcm[2 * j + 1] * (1.0 - in);
  }
}

// How well the piece, its frame 0 at `start`, matches what was heard over [from, to) where
// nothing else sounds: the correlation of the two, 1 at best.
double match(const std::vector<std::int16_t>& pcm, const std::vector<std::uint8_t>& effect, const MusicTrack& track,
             std::size_t start, std::size_t from, std::size_t to) {
  double together = 0.0;
  double own = 0.0;
  double heard = 0.0;
  for (std::size_t n = std::max(from, start); n < to; ++n) {
    if (effect[n]) continue;
    double left = 0.0;
    double right = 0.0;
    trackFrame(track, n - start, left, right);
    together += pcm[2 * n] * left + pcm[2 * n + 1] * right;
    own += left * left + right * right;
    heard += static_cast<double>(pcm[2 * n]) * pcm[2 * n] + static_cast<double>(pcm[2 * n + 1]) * pcm[2 * n + 1];
  }
  return own > 0.0 && heard > 0.0 ? together / std::sqrt(own * heard) : 0.0;
}

// Every piece of which there is a file, placed where it was heard: at the frame the log gives
// it, or once the piece before has faded; the one that matches what was heard.
std::vector<Placed> placeMusic(const std::vector<std::int16_t>& pcm, const Timeline& timeline,
                               const std::vector<SoundEvent>& events, const MusicTracks& tracks) {
  std::vector<Placed> placed;
  if (tracks.empty()) return placed;
  const std::size_t frames = pcm.size() / 2;
  const std::size_t fadeOut = framesFor(kMusicFadeOutSeconds);
  std::string playing;
  std::optional<std::size_t> leftAt;  // when the last piece began to fade out
  std::optional<std::size_t> open;    // the piece in placed now playing
  const auto leave = [&](std::size_t at) {
    if (open) placed[*open].steadyTo = at;
    open.reset();
    playing.clear();
    leftAt = at;
  };
  std::optional<std::size_t> sceneAt;  // when the scene that asks for a piece came
  for (const SoundEvent& event : events) {
    if (event.kind == "scene") sceneAt = static_cast<std::size_t>(event.frame);
    if (!event.name.starts_with("music/")) continue;
    const auto at = static_cast<std::size_t>(event.frame);
    if (event.kind == "stop" && event.name == playing) leave(at);
    if (event.kind != "play") continue;
    if (!playing.empty()) leave(at);
    playing = event.name;
    auto found = tracks.find(event.name);
    if (found == tracks.end() || found->second.pcm.empty()) continue;
    const MusicTrack& track = found->second;
    // Its frame 0 heard at `start`, sounding from `heard` on: at once, once the piece before
    // has faded, or (made too late for its scene) on the bar it had reached by then.
    struct Guess {
      std::size_t start;
      std::size_t heard;
    };
    std::vector<Guess> guesses{{at, at}};
    if (leftAt && at < *leftAt + fadeOut) guesses.push_back({*leftAt + fadeOut, *leftAt + fadeOut});
    if (sceneAt && track.barFrames > 0 && *sceneAt < at) {
      const std::size_t bars = (at - *sceneAt + track.barFrames - 1) / track.barFrames;
      guesses.push_back({*sceneAt, *sceneAt + bars * track.barFrames});
    }
    std::size_t best = at;
    Guess bestGuess = guesses.front();
    double bestMatch = 0.0;
    for (const Guess& guess : guesses) {
      const std::size_t from = guess.heard + framesFor(kMusicFadeInSeconds);
      const auto search = [&](std::size_t around, long reach, long step, double seconds) {
        const std::size_t to = std::min(frames, from + framesFor(seconds));
        std::pair<std::size_t, double> found{around, -1.0};
        for (long shift = -reach; shift <= reach; shift += step) {
          if (shift < 0 && around < static_cast<std::size_t>(-shift)) continue;
          const std::size_t start = around + static_cast<std::size_t>(shift);
          const double how = match(pcm, timeline.effect, track, start, from, to);
          if (how > found.second) found = {start, how};
        }
        return found;
      };
      // Coarsely over half a second, then to the frame over longer.
      const auto coarse = search(guess.start, kAlignFrames, kCoarseStepFrames, kCoarseSeconds);
      const auto [start, how] = search(coarse.first, kCoarseStepFrames, 1, kAlignSeconds);
      if (how > bestMatch) {
        bestMatch = how;
        best = start;
        bestGuess = guess;
      }
    }
    if (bestMatch < kLeastMatch) continue;
    const long late = static_cast<long>(best) - static_cast<long>(bestGuess.start);
    open = placed.size();
    placed.push_back({&track, best,
                      bestGuess.heard + static_cast<std::size_t>(std::max(0L, late)) + framesFor(kMusicFadeInSeconds),
                      frames, late});
  }
  return placed;
}

struct Measured {
  bool musicUnder = false;
  bool exact = false;  // the music under it was taken away
  double added = 0.0;  // the effect's K-weighted energy: what was heard less the music
  double music = 0.0;  // the music's over the effect's own length
  double lu() const { return added > kHeardShare * music && music > 0.0 ? 10.0 * std::log10(added / music) : kNothing; }
};

// The K-weighted energy of what was heard over [from, to) less the music under it, the music
// fitted to what was heard around (its level may move: a duck, a fade); nothing when no piece
// is known steady there.
std::optional<double> energyAlone(const std::vector<std::int16_t>& pcm, const Timeline& timeline,
                                  const std::vector<Placed>& music, std::size_t from, std::size_t to) {
  const Placed* under = nullptr;
  for (const Placed& piece : music) {
    if (piece.steadyFrom <= from && to <= piece.steadyTo) under = &piece;
  }
  if (!under || to <= from) return std::nullopt;
  const std::size_t fitFrom = std::max(under->steadyFrom, from - std::min(from, framesFor(kFitAroundSeconds)));
  const std::size_t fitTo = std::min(under->steadyTo, to + framesFor(kFitAroundSeconds));
  const auto fitted = [&](bool quietOnly) {
    // Least squares of heard = (g0 + g1 t) music, over both channels.
    double mm = 0.0, tmm = 0.0, ttmm = 0.0, hm = 0.0, thm = 0.0;
    std::size_t used = 0;
    for (std::size_t n = fitFrom; n < fitTo; ++n) {
      if (quietOnly && timeline.effect[n]) continue;
      double left = 0.0;
      double right = 0.0;
      trackFrame(*under->track, n - under->start, left, right);
      const double t = (static_cast<double>(n) - static_cast<double>(from)) / kRate;
      const double m2 = left * left + right * right;
      const double hmn = pcm[2 * n] * left + pcm[2 * n + 1] * right;
      mm += m2;
      tmm += t * m2;
      ttmm += t * t * m2;
      hm += hmn;
      thm += t * hmn;
      ++used;
    }
    const double det = mm * ttmm - tmm * tmm;
    if (used == 0 || det <= 0.0) return std::optional<std::pair<double, double>>();
    return std::optional(std::pair{(hm * ttmm - thm * tmm) / det, (mm * thm - tmm * hm) / det});
  };
  std::size_t quiet = 0;
  for (std::size_t n = fitFrom; n < fitTo; ++n) quiet += timeline.effect[n] ? 0 : 1;
  const auto gain = fitted(quiet >= framesFor(kLeastFitSeconds));
  if (!gain) return std::nullopt;
  std::vector<double> alone(2 * (to - from));
  for (std::size_t n = from; n < to; ++n) {
    double left = 0.0;
    double right = 0.0;
    trackFrame(*under->track, n - under->start, left, right);
    const double g = gain->first + gain->second * (static_cast<double>(n - from) / kRate);
    alone[2 * (n - from)] = (pcm[2 * n] - g * left) / 32768.0;
    alone[2 * (n - from) + 1] = (pcm[2 * n + 1] - g * right) / 32768.0;
  }
  // K-weighted, a stretch at a time: the meter's window is three seconds at most.
  State state = makeState(EBUR128_MODE_S);
  const std::size_t stretch = framesFor(kLongestWindowSeconds);
  double energy = 0.0;
  for (std::size_t at = 0; at < to - from; at += stretch) {
    const std::size_t count = std::min(stretch, to - from - at);
    ebur128_add_frames_double(state.get(), alone.data() + 2 * at, count);
    const auto windowMs =
        static_cast<unsigned long>(std::max<long long>(1, std::llround(static_cast<double>(count) * 1000.0 / kRate)));
    double lufs = -200.0;
    if (ebur128_loudness_window(state.get(), windowMs, &lufs) != EBUR128_SUCCESS) return std::nullopt;
    if (std::isfinite(lufs)) energy += meanSquare(lufs) * static_cast<double>(windowMs) / 1000.0;
  }
  return energy;
}

// An effect heard over [from, ownTo) and ringing on until `to`, against the music around it.
Measured measureSpan(const std::vector<std::int16_t>& pcm, const Timeline& timeline, const std::vector<Placed>& music,
                     std::size_t from, std::size_t ownTo, std::size_t to, double musicMeanSquare) {
  const std::size_t frames = pcm.size() / 2;
  if (from >= frames || timeline.piece[from] == 0) return {};
  ownTo = std::min({ownTo, frames, from + framesFor(kLongestEffectSeconds)});
  to = std::min({std::max(to, ownTo), frames, from + framesFor(kLongestEffectSeconds)});
  // The music around it, where it plays alone; the piece's whole level when there is too little.
  const std::size_t near = framesFor(kAroundSeconds);
  std::vector<Run> around;
  std::size_t aroundFrames = 0;
  for (const Run& run : timeline.runs) {
    if (run.piece != timeline.piece[from]) continue;
    const std::size_t a = std::max(run.from, from - std::min(from, near));
    const std::size_t b = std::min(run.to, to + near);
    if (b > a) {
      around.push_back({a, b, run.piece});
      aroundFrames += b - a;
    }
  }
  double level = musicMeanSquare;
  // Music fading at a change of piece is not the music's level.
  if (aroundFrames >= framesFor(kEnoughAroundSeconds)) {
    level = std::max(meanSquare(integrated(pcm, around)), musicMeanSquare * kQuietestAround);
  }
  if (level <= 0.0) return {};
  const double own = static_cast<double>(ownTo - from) / kRate;
  if (const auto alone = energyAlone(pcm, timeline, music, from, to)) return {true, true, *alone, level * own};
  // Without the music's file: a short sound is heard over a longer stretch, so that the
  // music's own ups and downs from one moment to the next weigh less against it.
  const std::size_t until = std::min(
      {frames, std::max(ownTo, from + framesFor(kShortestWindowSeconds)), from + framesFor(kLongestWindowSeconds)});
  const double window = static_cast<double>(until - from) / kRate;
  return {true, false, (heardMeanSquare(pcm, from, until) - level) * window, level * own};
}

// Where an effect sounds: from its start over its own length, and on as it rings out.
struct Span {
  std::size_t from = 0;
  std::size_t ownTo = 0;
  std::size_t to = 0;
};

Span spanOf(const std::vector<SoundEvent>& events, std::size_t index, std::size_t frames) {
  const SoundEvent& event = events[index];
  const auto from = static_cast<std::size_t>(event.frame);
  if (event.kind != "play") {
    const std::size_t ownTo = from + framesFor(std::max(event.seconds, 0.01));
    return {from, ownTo, ownTo + framesFor(kShotTailSeconds)};
  }
  // A loop sounds until it is stopped.
  std::size_t ownTo = frames;
  for (std::size_t i = index + 1; i < events.size(); ++i) {
    if (events[i].kind == "stop" && events[i].name == event.name) {
      ownTo = static_cast<std::size_t>(events[i].frame);
      break;
    }
  }
  return {from, ownTo, ownTo + framesFor(kLoopTailSeconds)};
}

bool isEffect(const SoundEvent& event) {
  return event.kind == "shot" || (event.kind == "play" && !event.name.starts_with("music/"));
}

// The steps of the sound below 1 kHz, where music moves smoothly and a cut does not: a
// stream cut off or started on a loud sample jumps there as nothing in the music does.
std::vector<double> stepsOf(const std::vector<std::int16_t>& pcm, std::size_t from, std::size_t to,
                            const std::vector<std::uint8_t>* skip) {
  std::vector<double> largest;  // each 10 ms, the largest step
  const std::size_t block = framesFor(0.01);
  const double keep = std::exp(-2.0 * 3.14159265358979 * kStepBandHz / kRate);
  double low[2] = {0.0, 0.0};
  double top = 0.0;
  const std::size_t settle = from - std::min(from, framesFor(0.02));
  for (std::size_t i = settle; i < to; ++i) {
    double step = 0.0;
    for (int c = 0; c < 2; ++c) {
      const double before = low[c];
      low[c] = keep * low[c] + (1.0 - keep) * pcm[2 * i + c] / 32768.0;
      step = std::max(step, std::abs(low[c] - before));
    }
    if (i < from || i == 0) continue;
    if (!(skip && ((*skip)[i] || (*skip)[i - 1]))) top = std::max(top, step);
    if ((i - from) % block == block - 1) {
      largest.push_back(top);
      top = 0.0;
    }
  }
  if (top > 0.0) largest.push_back(top);
  return largest;
}

}  // namespace

double loudness(const std::vector<std::int16_t>& pcm) { return integrated(pcm, {Run{0, pcm.size() / 2, 1}}); }

double largestStep(const std::vector<std::int16_t>& pcm) {
  const std::vector<double> steps = stepsOf(pcm, 0, pcm.size() / 2, nullptr);
  return steps.empty() ? 0.0 : *std::max_element(steps.begin(), steps.end());
}

double ownStep(const std::vector<std::int16_t>& pcm) {
  std::vector<double> steps = stepsOf(pcm, 0, pcm.size() / 2, nullptr);
  if (steps.empty()) return 0.0;
  std::sort(steps.begin(), steps.end());
  return steps[std::min(steps.size() - 1, steps.size() * 99 / 100)];
}

std::vector<SoundEvent> readSoundLog(const std::string& path) {
  std::vector<SoundEvent> events;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    SoundEvent event;
    if (!(words >> event.frame >> event.kind >> event.name)) continue;
    if (event.kind == "shot") {
      words >> event.seconds;
    } else if (event.kind == "play") {
      std::string how;
      words >> how;
      event.loop = how == "loop";
    }
    events.push_back(std::move(event));
  }
  return events;
}

std::vector<std::int16_t> readCapture(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const auto bytes = static_cast<std::size_t>(in.tellg()) / 4 * 4;
  std::vector<std::int16_t> pcm(bytes / 2);
  in.seekg(0);
  in.read(reinterpret_cast<char*>(pcm.data()), static_cast<std::streamsize>(bytes));
  pcm.resize(static_cast<std::size_t>(in.gcount()) / 2);
  return pcm;
}

double effectOverMusic(const std::vector<std::int16_t>& pcm, const std::vector<SoundEvent>& logged,
                       std::size_t eventIndex, const MusicTracks& tracks, const std::string& musicName) {
  const std::vector<Placed> music = placeMusic(pcm, Timeline(pcm.size() / 2, logged, musicName), logged, tracks);
  const std::vector<SoundEvent> events = asHeard(logged, music);
  const Timeline timeline(pcm.size() / 2, events, musicName);
  std::vector<Run> runs;
  for (const Run& run : timeline.runs) {
    if (run.piece == 1) runs.push_back(run);
  }
  const Span span = spanOf(events, eventIndex, pcm.size() / 2);
  return measureSpan(pcm, timeline, music, span.from, span.ownTo, span.to, meanSquare(integrated(pcm, runs))).lu();
}

MixFigures measureMix(const std::vector<std::int16_t>& pcm, const std::vector<SoundEvent>& logged,
                      const MusicTracks& tracks, const std::string& musicName) {
  MixFigures figures;
  const std::size_t frames = pcm.size() / 2;
  figures.seconds = static_cast<double>(frames) / kRate;
  const std::vector<Placed> music = placeMusic(pcm, Timeline(frames, logged, musicName), logged, tracks);
  const std::vector<SoundEvent> events = asHeard(logged, music);
  const Timeline timeline(frames, events, musicName);

  std::vector<Run> table;
  std::vector<Run> other;
  for (const Run& run : timeline.runs) {
    (run.piece == 1 ? table : other).push_back(run);
    if (run.piece == 1) figures.musicSeconds += static_cast<double>(run.to - run.from) / kRate;
  }
  figures.musicLufs = integrated(pcm, table);
  figures.otherMusicLufs = integrated(pcm, other);
  const double otherMeanSquare = meanSquare(figures.otherMusicLufs);
  const double tableMeanSquare = meanSquare(figures.musicLufs);

  // One-shots of one sound that overlap are heard as one (a pile of chips landing).
  struct Group {
    std::string name;
    Span span;
    int members = 0;
    bool alone = true;
  };
  std::vector<std::pair<std::string, Span>> effects;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (isEffect(events[i])) effects.emplace_back(events[i].name, spanOf(events, i, frames));
  }
  std::vector<Group> groups;
  std::map<std::string, std::size_t> lastOf;
  for (std::size_t i = 0; i < effects.size(); ++i) {
    const auto& [name, span] = effects[i];
    auto last = lastOf.find(name);
    if (last != lastOf.end() && span.from < groups[last->second].span.to) {
      Group& group = groups[last->second];
      group.span.ownTo = std::max(group.span.ownTo, span.ownTo);
      group.span.to = std::max(group.span.to, span.to);
      ++group.members;
      continue;
    }
    lastOf[name] = groups.size();
    groups.push_back({name, span, 1, true});
  }
  for (Group& group : groups) {
    for (const auto& [name, span] : effects) {
      if (name != group.name && span.from < group.span.to && group.span.from < span.to) group.alone = false;
    }
  }

  struct Sums {
    double added = 0.0;
    double music = 0.0;
  };
  std::map<std::string, Sums> all;
  std::map<std::string, Sums> alone;
  for (const Group& group : groups) {
    const std::size_t at = group.span.from;
    const double whole = at < frames && timeline.piece[at] == 2 ? otherMeanSquare : tableMeanSquare;
    const Measured measured =
        measureSpan(pcm, timeline, music, group.span.from, group.span.ownTo, group.span.to, whole);
    if (!measured.musicUnder) continue;
    EffectLevel& level = figures.effects[group.name];
    for (Sums* sum : {&all[group.name], group.alone && measured.exact ? &alone[group.name] : nullptr}) {
      if (!sum) continue;
      sum->added += measured.added;
      sum->music += measured.music;
    }
    level.count += group.members;
    // Its own level: heard with nothing else, the music under it taken away.
    const bool clean = group.alone && measured.exact;
    if (clean) level.alone += group.members;
    if (measured.exact) level.exact += group.members;
    const double lu = measured.lu();
    if (lu <= kNothing) {
      level.buried += group.members;
      continue;
    }
    const bool first = level.count - level.buried == group.members;
    level.lowestLu = first ? lu : std::min(level.lowestLu, lu);
    level.highestLu = first ? lu : std::max(level.highestLu, lu);
  }
  for (auto& [name, level] : figures.effects) {
    const Sums& sum = level.alone > 0 ? alone[name] : all[name];
    level.meanLu = sum.added > kHeardShare * sum.music ? 10.0 * std::log10(sum.added / sum.music) : kNothing;
  }

  int peak = 0;
  const int ceiling = static_cast<int>(std::ceil(32768.0 * std::pow(10.0, -1.0 / 20.0)));
  for (std::int16_t sample : pcm) {
    const int magnitude = std::abs(static_cast<int>(sample));
    peak = std::max(peak, magnitude);
    if (magnitude >= 32767) ++figures.clipped;
    if (magnitude >= ceiling) ++figures.overCeiling;
  }
  figures.peakDbfs = peak > 0 ? 20.0 * std::log10(peak / 32768.0) : -200.0;
  if (frames > 0) {
    State state = makeState(EBUR128_MODE_TRUE_PEAK);
    ebur128_add_frames_short(state.get(), pcm.data(), frames);
    double left = 0.0;
    double right = 0.0;
    ebur128_true_peak(state.get(), 0, &left);
    ebur128_true_peak(state.get(), 1, &right);
    const double top = std::max(left, right);
    figures.truePeakDbtp = top > 0.0 ? 20.0 * std::log10(top) : -200.0;
  }

  figures.musicChanges = static_cast<int>(timeline.changes.size());
  for (std::size_t at : timeline.changes) {
    const std::size_t from = at - std::min(at, framesFor(kStepBeforeSeconds));
    const std::size_t to = std::min(frames, at + framesFor(kStepAfterSeconds));
    for (double step : stepsOf(pcm, from, to, &timeline.effect))
      figures.changeStep = std::max(figures.changeStep, step);
  }
  std::vector<double> steps;
  for (const Run& run : table) {
    const std::vector<double> some = stepsOf(pcm, run.from, run.to, nullptr);
    steps.insert(steps.end(), some.begin(), some.end());
  }
  if (!steps.empty()) {
    std::sort(steps.begin(), steps.end());
    figures.musicLargestStep = steps[std::min(steps.size() - 1, steps.size() * 99 / 100)];
    figures.musicTypicalStep = steps[steps.size() / 2];
  }
  return figures;
}

std::string report(const MixFigures& f) {
  std::string out;
  out += fmt::format("mix: {:.1f} s heard, {} changes of music\n", f.seconds, f.musicChanges);
  out += fmt::format("mix: music {:.1f} LUFS integrated (the table's piece alone, {:.1f} s)\n", f.musicLufs,
                     f.musicSeconds);
  if (f.otherMusicLufs > -199.0) out += fmt::format("mix: other music {:.1f} LUFS integrated\n", f.otherMusicLufs);
  for (const auto& [name, level] : f.effects) {
    const int alone = level.count - level.buried;
    const std::string each =
        alone > 0 ? fmt::format(", each {:+.1f} to {:+.1f}", level.lowestLu, level.highestLu) : std::string();
    if (level.meanLu <= kNothing) {
      out += fmt::format("mix: effect {} buried under the music ({} heard over it, {} not heard{})\n", name,
                         level.count, level.buried, each);
    } else {
      out += fmt::format(
          "mix: effect {} {:+.1f} LU over the music ({} heard over it, {} not heard, {} alone, {} with "
          "the music taken away{})\n",
          name, level.meanLu, level.count, level.buried, level.alone, level.exact, each);
    }
  }
  out += fmt::format("mix: peak {:.2f} dBFS, true peak {:.2f} dBTP, {} samples clipped, {} at or above -1 dBFS\n",
                     f.peakDbfs, f.truePeakDbtp, f.clipped, f.overCeiling);
  out += fmt::format("mix: change of music step {:.4f}, the music's own {:.4f} (typical {:.4f})\n", f.changeStep,
                     f.musicLargestStep, f.musicTypicalStep);
  return out;
}

}  // namespace mix_check
