#pragma once
// The engine: owns the clock, the timed tasks, the scene objects, input, stored settings,
// the log and the random generator, and runs one frame in this order:
//   1 clock, 2 fixed ticks, 3 input, 4 starts and per-frame updates, 5 task resumption and
//   delayed destruction, 6 drawing, 7 end-of-frame resumption, 8 scene change.

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/settings_store.h"
#include "platform/task.h"

namespace platform {

class AudioSource;

// An object template: makes a fresh subtree under the root it is given.
struct Template {
  std::string name;
  std::function<void(GameObject& root)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

class FrameRenderer {
 public:
  virtual ~FrameRenderer() = default;
  virtual void draw(Engine& engine) = 0;
};

class Engine {
 public:
  using SceneBuilder = std::function<void(Engine&)>;

  explicit Engine(std::unique_ptr<TimeSource> time = std::make_unique<ManualTimeSource>(),
                  std::unique_ptr<SettingsStore> settings = nullptr);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  float timeScale() const { return clock_.timeScale(); }
  void setTimeScale(float scale) { clock_.setTimeScale(scale); }
  Scheduler& scheduler() { return scheduler_; }
  // Writes a log line for each task still waiting, with the moment: "at the end of the test".
  void logWaitingTasks(std::string_view moment);
  // Does so at every scene change too, naming the tasks the change is about to end.
  void setLogWaitingTasksAtSceneChange(bool on) { logWaitingTasksAtSceneChange_ = on; }
  Log& log() { return log_; }
  Random& random() { return random_; }
  SettingsStore& settings() { return *settings_; }
  void setSettings(std::unique_ptr<SettingsStore> settings);
  TimeSource& timeSource() { return *time_; }

  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  void setScreenSize(int width, int height);

  // Scene objects. Objects made while a scene or template is built wake (awake, onEnable)
  // when the build ends, so that every component of the new subtree exists first.
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  GameObject& instantiate(const Template& objectTemplate, GameObject* parent = nullptr);
  // Gone at once for every later lookup, its tasks ended; memory goes after the frame.
  void destroy(GameObject& object);
  // Destroyed after this many seconds of game time.
  void destroy(GameObject& object, double delaySeconds);
  std::vector<GameObject*> roots() const;
  // A top-level object by name, or a path below it ("canvas/panel/label").
  GameObject* find(std::string_view path) const;

  // Scenes by name. loadScene changes at the end of the frame; loadSceneNow is for start-up
  // and tests, outside a frame.
  void registerScene(const std::string& name, SceneBuilder builder);
  // Hands the change to the scene changer when one is set (a fade over the change, say),
  // otherwise as loadSceneDirect.
  void loadScene(const std::string& name);
  // The change itself, at the end of the frame: what a scene changer asks for.
  void loadSceneDirect(const std::string& name) { pendingScene_ = name; }
  void setSceneChanger(std::function<void(const std::string&)> changer) { sceneChanger_ = std::move(changer); }
  void loadSceneNow(const std::string& name);
  bool hasPendingScene() const { return !pendingScene_.empty(); }
  const std::string& sceneName() const { return sceneName_; }
  int addSceneLoadedListener(std::function<void(const std::string&)> listener);
  void removeSceneLoadedListener(int id);
  // Told of every button that takes a click, whoever pressed it, before the click runs.
  int addClickListener(std::function<void(GameObject&)> listener);
  void removeClickListener(int id);
  void buttonClicked(GameObject& button);

  // A press queued now reaches its handler in the input step of the next frame.
  void queueInput(std::function<void()> action) { inputQueue_.push_back(std::move(action)); }

  void frame();
  // For a loop that sleeps between frames: seconds of real time from this frame's start until
  // something may change by itself (a deadline in game or real time), infinity when nothing
  // will; 0 when this frame brought news whose effects the next one shows (a deadline passed,
  // a condition came true, a press came, a scene changed, an animator is busy).
  double secondsUntilDue() const;
  // Whether a task goes on every frame (or waits for a condition tested each frame).
  bool runsEachFrame() const { return scheduler_.waitsEachFrame(clock_.timeScale() > 0.0f); }
  // For a loop on a time source of steady steps (a headless run): passes at once the frames
  // from the next one on in which nothing can change, as a sleeping loop would sleep through
  // them: no news, nothing that runs each frame, no deadline met. Their clock steps are taken
  // as frame() takes them, so every deadline still falls in the frame it would; the frame in
  // which one is due, or the one that reaches real time `realLimit`, is left to frame().
  // Nobody sees the frames passed, so a motion that sets what is drawn from the clock (a
  // task's motionStep, a component's unseenUntil) does not keep them from passing until it
  // next does more than move what is drawn.
  // Returns the frames passed; none on another time source, or with a renderer.
  std::uint64_t passQuietFrames(double realLimit = std::numeric_limits<double>::infinity());
  // Fixed ticks since the engine began, those of passed frames included: for a motion on
  // fixed ticks, which is not resumed in the frames passed.
  std::uint64_t fixedTickCount() const { return fixedTicks_; }
  // Game time of the fixed tick `ticks` from now, at the latest (never after the frame in which it comes).
  double gameTimeOfFixedTick(std::uint64_t ticks) const;
  void runFrames(std::uint64_t count);
  // Runs frames until the condition holds; false when maxFrames passed first.
  bool runUntil(const std::function<bool()>& condition, std::uint64_t maxFrames);
  void setRenderer(FrameRenderer* renderer) { renderer_ = renderer; }

  // The audio sources alive, in the order they were made: what a mixer looks at each frame,
  // without walking the scene.
  const std::vector<AudioSource*>& audioSources();

  // Called by components and objects.
  void attachComponent(Component& component);
  void componentEnabledChanged(Component& component);

 private:
  struct DelayedDestroy {
    double gameDeadline;
    Ref<GameObject> object;
  };
  struct Tracked {
    Component* component;
    std::shared_ptr<const Life> life;
    bool alive() const { return life->alive; }
  };

  friend class GameObject;
  void wake(Component& component);
  void setEnableState(Component& component, bool enabled);
  void runPendingStarts();
  void runUpdates();
  // Whether any object went.
  bool runDelayedDestroys();
  void markDestroyed(GameObject& object);
  void changeScene(const std::string& name);
  void flushWakes();
  // This frame brought news whose effects the next one shows.
  bool hasNews() const;
  std::unique_ptr<GameObject>& ownerSlot(GameObject& object);

  std::unique_ptr<TimeSource> time_;
  Clock clock_;
  Log log_;
  Random random_;
  std::unique_ptr<SettingsStore> settings_;
  // Declared before the objects: the objects' task scopes stop their tasks through it.
  Scheduler scheduler_{clock_};
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<std::unique_ptr<GameObject>> graveyard_;
  std::vector<Tracked> pendingWake_;
  std::vector<Tracked> pendingStart_;
  std::vector<Tracked> updates_;
  std::vector<Tracked> audioTracked_;
  std::vector<AudioSource*> audioSources_;
  std::vector<DelayedDestroy> delayedDestroys_;
  // The earliest of their deadlines, those of objects already gone included.
  double firstDelayedDestroy_ = std::numeric_limits<double>::infinity();
  std::vector<std::function<void()>> inputQueue_;
  std::map<std::string, SceneBuilder> scenes_;
  std::vector<std::pair<int, std::function<void(const std::string&)>>> sceneListeners_;
  std::vector<std::pair<int, std::function<void(GameObject&)>>> clickListeners_;
  int nextListenerId_ = 1;
  std::string sceneName_;
  bool logWaitingTasksAtSceneChange_ = false;
  std::string pendingScene_;
  std::function<void(const std::string&)> sceneChanger_;
  FrameRenderer* renderer_ = nullptr;
  int buildDepth_ = 0;
  // The frame took input, destroyed an object at its time (after the components' per-frame
  // calls, which see it only in the next frame) or changed the scene.
  bool news_ = false;
  double fixedAccumulator_ = 0.0;
  std::uint64_t fixedTicks_ = 0;
  bool ticksPassed_ = false;  // passQuietFrames passed frames with fixed ticks
  int screenWidth_ = 1920;
  int screenHeight_ = 1080;
};

}  // namespace platform
