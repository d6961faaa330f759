#pragma once
// Runs the game in a real window on the wall clock: input from the mouse, touch and keys,
// a pause while the window is in the background, and the end of the run after the rounds
// asked for (or when the window is closed). Sound plays when there is a device to play on.

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/app_options.h"
#include "app/game_session.h"
#include "platform/sdl/audio_mixer.h"
#include "platform/sdl/window.h"

namespace razuzo {

class FrameTrace;

class WindowRunner {
 public:
  // The wall clock unless a test gives its own time.
  WindowRunner(const AppOptions& options, std::ostream& out, std::unique_ptr<platform::TimeSource> time = nullptr);
  ~WindowRunner();

  // A probe of the graphics started before this process started SDL's video, when no earlier
  // start has noted what this machine has: null otherwise. Its answer is noted for the next
  // starts; this one draws in software unless it has come when the window opens.
  static std::unique_ptr<platform::sdl::RendererProbe> probeAhead(const AppOptions& options);
  void useRendererProbe(std::unique_ptr<platform::sdl::RendererProbe> probe) { probe_ = std::move(probe); }
  // The sounds that the sound font makes are made by this program run again (`program
  // make-sound FOLDER`), where their memory goes back with the process; the effects are
  // made here meanwhile, and the music and the stings join as each is in the folder.
  // Without this they are all made here.
  void makeSoundsApart(std::string program) { soundProgram_ = std::move(program); }
  // What that child does: makes every sound into the folder; 0 once all are there.
  static int makeSounds(const std::string& folder);

  // False (after saying why) when no window can be opened.
  bool openWindow();
  // Plays until the window closes or the rounds are over; the exit status.
  int run();
  // One turn of the loop: events, a frame, pacing; false once the run is over.
  bool step();

  platform::Engine& engine() { return session_.engine(); }
  platform::sdl::Window& window() { return *window_; }
  // Absent until the window is open; silent without an audio device.
  // The sound, from the end of the first step on (none before).
  platform::sdl::AudioMixer* mixer() { return mixer_.get(); }
  const HandHistory& history() const { return session_.history(); }
  // Why the game did not start: another copy holds the data folder.
  std::string lockRefusal() const { return session_.lockRefusal(); }

 private:
  void onKey(const platform::sdl::KeyPress& key);
  // Presses the first of the key's buttons that a finger could press on the frame on screen.
  bool pressSceneKey(const std::string& key);
  void onActiveChanged(bool active);
  void warmAdArt();
  void warmTableArt();
  // Whether the loop is to wake a few times a second, though no task is due.
  bool lookedAfter();
  void openSound(bool soundFontElsewhere = false);
  void startSound();
  void noteProbeAnswer();
  bool soundsMadeBefore() const;
  void showNotice();

  AppOptions options_;
  std::ostream& out_;
  bool wallClock_;  // the frames' time is the wall clock's, not a test's
  GameSession session_;
  std::unique_ptr<platform::sdl::Window> window_;
  std::unique_ptr<platform::sdl::AudioMixer> mixer_;
  bool opened_ = false;
  bool pausedInBackground_ = false;
  std::string notice_;  // to be shown in the scene's notice popup
  // A notice's key pressed before any frame on screen shows the notice's button: it waits for
  // the next frames rather than being lost, a few at most.
  std::string heldKey_;
  int heldFrames_ = 0;
  int warmedWidth_ = 0;  // the view the ads' art was last drawn ahead for
  int warmedHeight_ = 0;
  std::chrono::steady_clock::time_point tableWarmedAt_{};  // when the lobby last drew the table's art ahead
  // With RAZUZO_FRAME_TRACE set: each frame's time and cost, for the benchmark that runs the
  // game as a player starts it.
  std::unique_ptr<FrameTrace> trace_;
  std::unique_ptr<platform::sdl::RendererProbe> probe_;
  platform::sdl::RendererChoice noted_ = platform::sdl::RendererChoice::Software;
  std::string soundProgram_;
  int soundMaker_ = 0;  // the process making the sounds, while it runs
  bool soundMakerTried_ = false;
  std::uint64_t framesSeen_ = 0;
  std::chrono::steady_clock::time_point lastDrawn_{};
};

}  // namespace razuzo
