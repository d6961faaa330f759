#include "bench/mix/mix_analysis.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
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

struct Measured {
  bool musicUnder = false;
  double added = 0.0;  // the effect's K-weighted energy: what was heard less the music
  double music = 0.0;  // the music's over the effect's own length
  double lu() const { return added > kHeardShare * music && music > 0.0 ? 10.0 * std::log10(added / music) : kNothing; }
};

Measured measureEffect(const std::vector<std::int16_t>& pcm, const Timeline& timeline,
                       const std::vector<SoundEvent>& events, std::size_t index, double musicMeanSquare) {
  const SoundEvent& event = events[index];
  const auto from = static_cast<std::size_t>(event.frame);
  const std::size_t frames = pcm.size() / 2;
  if (from >= frames || timeline.piece[from] == 0) return {};
  std::size_t to = from + framesFor(std::max(event.seconds, 0.01));
  if (event.kind == "play") {
    // A loop sounds until it is stopped.
    to = frames;
    for (std::size_t i = index + 1; i < events.size(); ++i) {
      if (events[i].kind == "stop" && events[i].name == event.name) {
        to = static_cast<std::size_t>(events[i].frame);
        break;
      }
    }
  }
  to = std::min({to, frames, from + framesFor(kLongestWindowSeconds)});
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
  double music = musicMeanSquare;
  if (aroundFrames >= framesFor(kEnoughAroundSeconds)) music = meanSquare(integrated(pcm, around));
  if (music <= 0.0) return {};
  // A short sound is heard over a longer stretch, so that the music's own ups and downs
  // from one moment to the next weigh less against it.
  const std::size_t until = std::min(frames, std::max(to, from + framesFor(kShortestWindowSeconds)));
  const double window = static_cast<double>(until - from) / kRate;
  const double own = static_cast<double>(to - from) / kRate;
  return {true, (heardMeanSquare(pcm, from, until) - music) * window, music * own};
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

double effectOverMusic(const std::vector<std::int16_t>& pcm, const std::vector<SoundEvent>& events,
                       std::size_t eventIndex, const std::string& musicName) {
  const Timeline timeline(pcm.size() / 2, events, musicName);
  std::vector<Run> runs;
  for (const Run& run : timeline.runs) {
    if (run.piece == 1) runs.push_back(run);
  }
  return measureEffect(pcm, timeline, events, eventIndex, meanSquare(integrated(pcm, runs))).lu();
}

MixFigures measureMix(const std::vector<std::int16_t>& pcm, const std::vector<SoundEvent>& events,
                      const std::string& musicName) {
  MixFigures figures;
  const std::size_t frames = pcm.size() / 2;
  figures.seconds = static_cast<double>(frames) / kRate;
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

  struct Sums {
    double added = 0.0;
    double music = 0.0;
  };
  std::map<std::string, Sums> sums;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const SoundEvent& event = events[i];
    const bool effect = event.kind == "shot" || (event.kind == "play" && !event.name.starts_with("music/"));
    if (!effect) continue;
    const auto at = static_cast<std::size_t>(event.frame);
    const double whole = at < frames && timeline.piece[at] == 2 ? otherMeanSquare : tableMeanSquare;
    const Measured measured = measureEffect(pcm, timeline, events, i, whole);
    if (!measured.musicUnder) continue;
    EffectLevel& level = figures.effects[event.name];
    Sums& sum = sums[event.name];
    sum.added += measured.added;
    sum.music += measured.music;
    ++level.count;
    const double lu = measured.lu();
    if (lu <= kNothing) {
      ++level.buried;
      continue;
    }
    const bool first = level.count - level.buried == 1;
    level.lowestLu = first ? lu : std::min(level.lowestLu, lu);
    level.highestLu = first ? lu : std::max(level.highestLu, lu);
  }
  for (auto& [name, level] : figures.effects) {
    const Sums& sum = sums[name];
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
      out += fmt::format("mix: effect {} {:+.1f} LU over the music ({} heard over it, {} not heard{})\n", name,
                         level.meanLu, level.count, level.buried, each);
    }
  }
  out += fmt::format("mix: peak {:.2f} dBFS, true peak {:.2f} dBTP, {} samples clipped, {} at or above -1 dBFS\n",
                     f.peakDbfs, f.truePeakDbtp, f.clipped, f.overCeiling);
  out += fmt::format("mix: change of music step {:.4f}, the music's own {:.4f} (typical {:.4f})\n", f.changeStep,
                     f.musicLargestStep, f.musicTypicalStep);
  return out;
}

}  // namespace mix_check
