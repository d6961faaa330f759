#pragma once
// A run of the real window, autoplayed, with what it played captured: SDL's disk audio driver
// writes the mixed output into a pipe that this side reads, and each frame of the game lasts
// exactly the stretch of sound it let through. So the run goes as fast as the machine draws,
// what is heard is exactly what a player would hear at that pace, and the mixer's log places
// every sound on its sample. Needs a display (Xvfb will do).

#include <cstdint>
#include <string>

#include "bench/mix/mix_analysis.h"

namespace mix_check {

struct CaptureOptions {
  std::string folder;  // gets audio.raw, sounds.log, rounds.jsonl and the data folder
  int rounds = 10;
  std::uint64_t seed = 2;
  int width = 960;
  int height = 540;
  int framesPerStep = 1024;  // the stretch of sound each frame of the game lasts
};

struct Capture {
  bool ok = false;
  std::string error;
  std::string audio;     // raw 16-bit stereo at 44.1 kHz
  std::string soundLog;  // the mixer's log
  std::string roundLog;  // the hand history
  std::string sounds;    // the sounds the run made, its music's files among them
  double wallSeconds = 0.0;
};

Capture captureWindowRun(const CaptureOptions& options);

// The capture in the folder, made once: a run that finished there before is used again, and
// copies of a program that ask together wait for one of them to make it.
Capture sharedCapture(const CaptureOptions& options);

// The music of the sounds in that folder, read whole from its files; none when they are not
// there.
MusicTracks musicIn(const std::string& sounds);

}  // namespace mix_check
