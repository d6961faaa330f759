#include "platform/engine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/audio_source.h"
#include "platform/memory_settings_store.h"

namespace platform {

Engine::Engine(std::unique_ptr<TimeSource> time, std::unique_ptr<SettingsStore> settings)
    : time_(std::move(time)), settings_(settings ? std::move(settings) : std::make_unique<MemorySettingsStore>()) {}

Engine::~Engine() {
  for (GameObject* root : roots()) destroy(*root);
  graveyard_.clear();
}

void Engine::setSettings(std::unique_ptr<SettingsStore> settings) { settings_ = std::move(settings); }

void Engine::setScreenSize(int width, int height) {
  screenWidth_ = std::max(width, 1);
  screenHeight_ = std::max(height, 1);
}

GameObject& Engine::createObject(std::string name, GameObject* parent) {
  auto object = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& created = *object;
  created.parent_ = parent;
  created.hierarchyActive_ = !parent || parent->hierarchyActive_;
  (parent ? parent->children_ : roots_).push_back(std::move(object));
  return created;
}

GameObject& Engine::instantiate(const Template& objectTemplate, GameObject* parent) {
  ++buildDepth_;
  GameObject& root = createObject(objectTemplate.name, parent);
  try {
    if (objectTemplate.build) objectTemplate.build(root);
  } catch (...) {
    --buildDepth_;
    throw;
  }
  if (--buildDepth_ == 0) flushWakes();
  return root;
}

std::unique_ptr<GameObject>& Engine::ownerSlot(GameObject& object) {
  auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
  for (auto& slot : siblings) {
    if (slot.get() == &object) return slot;
  }
  throw std::logic_error("scene object not found under its parent");
}

void Engine::markDestroyed(GameObject& object) {
  if (object.destroyed_) return;
  object.destroyed_ = true;
  object.tasks_.stopAll();
  for (const auto& component : object.components_) {
    if (component->enableCalled_) {
      component->enableCalled_ = false;
      component->onDisable();
    }
    if (component->awoken_) component->onDestroy();
  }
  for (GameObject* child : object.children()) markDestroyed(*child);
  object.life_->alive = false;
}

void Engine::destroy(GameObject& object) {
  if (object.destroyed_) return;
  markDestroyed(object);
  // The memory stays until the end of the frame: running code may still stand on it.
  auto& slot = ownerSlot(object);
  graveyard_.push_back(std::move(slot));
  auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
  std::erase_if(siblings, [](const auto& entry) { return !entry; });
}

void Engine::destroy(GameObject& object, double delaySeconds) {
  delayedDestroys_.push_back({clock_.gameTime() + delaySeconds, object.ref()});
  firstDelayedDestroy_ = std::min(firstDelayedDestroy_, delayedDestroys_.back().gameDeadline);
}

std::vector<GameObject*> Engine::roots() const {
  std::vector<GameObject*> result;
  result.reserve(roots_.size());
  for (const auto& root : roots_) result.push_back(root.get());
  return result;
}

GameObject* Engine::find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (const auto& root : roots_) {
    if (root->name() == first) {
      return slash == std::string_view::npos ? root.get() : root->find(path.substr(slash + 1));
    }
  }
  return nullptr;
}

void Engine::attachComponent(Component& component) {
  Tracked tracked{&component, component.gameObject().life()};
  if (component.wantsUpdates_) updates_.push_back(tracked);
  if (dynamic_cast<AudioSource*>(&component)) audioTracked_.push_back(tracked);
  if (buildDepth_ > 0) {
    pendingWake_.push_back(tracked);
  } else {
    wake(component);
  }
}

const std::vector<AudioSource*>& Engine::audioSources() {
  std::erase_if(audioTracked_, [](const Tracked& tracked) { return !tracked.alive(); });
  audioSources_.clear();
  for (const Tracked& tracked : audioTracked_) audioSources_.push_back(static_cast<AudioSource*>(tracked.component));
  return audioSources_;
}

void Engine::flushWakes() {
  // Waking may build more templates; those wake in the same flush.
  for (std::size_t i = 0; i < pendingWake_.size(); ++i) {
    Tracked tracked = pendingWake_[i];
    if (tracked.alive()) wake(*tracked.component);
  }
  pendingWake_.clear();
}

void Engine::wake(Component& component) {
  component.awoken_ = true;
  component.awake();
  if (component.isActiveAndEnabled()) setEnableState(component, true);
}

void Engine::setEnableState(Component& component, bool enabled) {
  if (component.enableCalled_ == enabled) return;
  component.enableCalled_ = enabled;
  if (enabled) {
    component.onEnable();
    if (!component.started_) pendingStart_.push_back({&component, component.gameObject().life()});
  } else {
    component.onDisable();
  }
}

void Engine::componentEnabledChanged(Component& component) {
  if (!component.awoken_ || component.gameObject().destroyed()) return;
  setEnableState(component, component.isActiveAndEnabled());
}

void Engine::runPendingStarts() {
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    Tracked tracked = pendingStart_[i];
    if (!tracked.alive()) continue;
    Component& component = *tracked.component;
    if (component.started_ || !component.isActiveAndEnabled()) continue;
    component.started_ = true;
    component.start();
  }
  pendingStart_.clear();
}

void Engine::runUpdates() {
  const std::size_t count = updates_.size();
  bool anyDead = false;
  for (std::size_t i = 0; i < count; ++i) {
    // By index, not by reference: an update may add components, and the list moves. The
    // entry keeps its life until the list is swept after the loop.
    if (!updates_[i].alive()) {
      anyDead = true;
      continue;
    }
    Component& component = *updates_[i].component;
    if (component.started_ && component.isActiveAndEnabled()) component.update();
  }
  if (anyDead) std::erase_if(updates_, [](const Tracked& tracked) { return !tracked.alive(); });
}

bool Engine::runDelayedDestroys() {
  const double now = clock_.gameTime();
  // Nothing due yet: the entries of objects already gone wait for the sweep of a later pass.
  if (delayedDestroys_.empty() || now + 1e-9 < firstDelayedDestroy_) return false;
  std::vector<GameObject*> due;
  std::erase_if(delayedDestroys_, [&](const DelayedDestroy& entry) {
    GameObject* object = entry.object.get();
    if (!object) return true;
    if (now + 1e-9 < entry.gameDeadline) return false;
    due.push_back(object);
    return true;
  });
  firstDelayedDestroy_ = std::numeric_limits<double>::infinity();
  for (const DelayedDestroy& entry : delayedDestroys_) {
    firstDelayedDestroy_ = std::min(firstDelayedDestroy_, entry.gameDeadline);
  }
  bool any = false;
  for (GameObject* object : due) {
    if (object->destroyed()) continue;
    destroy(*object);
    any = true;
  }
  return any;
}

void Engine::registerScene(const std::string& name, SceneBuilder builder) { scenes_[name] = std::move(builder); }

void Engine::loadScene(const std::string& name) {
  if (sceneChanger_) {
    sceneChanger_(name);
  } else {
    loadSceneDirect(name);
  }
}

void Engine::loadSceneNow(const std::string& name) {
  pendingScene_.clear();
  changeScene(name);
}

int Engine::addSceneLoadedListener(std::function<void(const std::string&)> listener) {
  sceneListeners_.emplace_back(nextListenerId_, std::move(listener));
  return nextListenerId_++;
}

int Engine::addClickListener(std::function<void(GameObject&)> listener) {
  clickListeners_.emplace_back(nextListenerId_, std::move(listener));
  return nextListenerId_++;
}

void Engine::removeClickListener(int id) {
  std::erase_if(clickListeners_, [id](const auto& entry) { return entry.first == id; });
}

void Engine::buttonClicked(GameObject& button) {
  // A copy: a listener may add or remove listeners.
  auto listeners = clickListeners_;
  for (auto& [id, listener] : listeners) listener(button);
}

void Engine::removeSceneLoadedListener(int id) {
  std::erase_if(sceneListeners_, [id](const auto& entry) { return entry.first == id; });
}

void Engine::logWaitingTasks(std::string_view moment) {
  for (const std::string& line : scheduler_.describeWaiting()) log_.write(line + " " + std::string(moment));
}

void Engine::changeScene(const std::string& name) {
  auto builder = scenes_.find(name);
  if (builder == scenes_.end()) {
    log_.write("no scene named \"" + name + "\"");
    return;
  }
  if (logWaitingTasksAtSceneChange_) logWaitingTasks("at the change to the scene \"" + name + "\"");
  for (GameObject* root : roots()) {
    if (!root->keepAlive()) destroy(*root);
  }
  graveyard_.clear();
  sceneName_ = name;
  ++buildDepth_;
  try {
    builder->second(*this);
  } catch (...) {
    --buildDepth_;
    throw;
  }
  if (--buildDepth_ == 0) flushWakes();
  auto listeners = sceneListeners_;
  for (auto& [id, listener] : listeners) listener(name);
  runPendingStarts();
}

void Engine::frame() {
  // 1. Clock.
  const double gameDelta = clock_.advance(time_->nextFrameDelta());
  scheduler_.beginFrame();
  news_ = false;
  // 2. Fixed ticks: one per whole fixed step of game time.
  fixedAccumulator_ += gameDelta;
  bool ticked = false;
  while (fixedAccumulator_ + 1e-9 >= Clock::kFixedStep) {
    fixedAccumulator_ -= Clock::kFixedStep;
    ++fixedTicks_;
    ticked = true;
    scheduler_.resumeFixedTick();
  }
  // Motions on fixed ticks show the ticks of the frames passed before this one.
  if (ticksPassed_ && !ticked) scheduler_.resumeMotionTicks();
  ticksPassed_ = false;
  // 3. Input.
  if (!inputQueue_.empty()) {
    auto inputs = std::move(inputQueue_);
    inputQueue_.clear();
    news_ = true;
    for (auto& input : inputs) input();
  }
  // 4. Starts, then per-frame calls.
  runPendingStarts();
  runUpdates();
  // 5. Timed tasks.
  if (runDelayedDestroys()) news_ = true;
  scheduler_.resumeFrame();
  // 6. Drawing.
  if (renderer_) renderer_->draw(*this);
  // 7. End of frame.
  scheduler_.resumeEndOfFrame();
  // 8. Scene change.
  if (!pendingScene_.empty()) {
    const std::string next = std::move(pendingScene_);
    pendingScene_.clear();
    changeScene(next);
    news_ = true;
  }
  graveyard_.clear();
  // A window may sleep after any frame, so its lines go out with the frame that wrote them; a
  // run without one goes on to its end, and writes its lines a few times a second.
  if (renderer_) {
    log_.flush();
  } else {
    log_.flushIfDue();
  }
}

bool Engine::hasNews() const {
  return news_ || !inputQueue_.empty() || !pendingScene_.empty() || !pendingStart_.empty() ||
         scheduler_.wokenThisFrame() > 0;
}

double Engine::secondsUntilDue() const {
  if (hasNews()) return 0.0;
  const bool gameTimeRuns = clock_.timeScale() > 0.0f;
  for (const Tracked& tracked : updates_) {
    if (tracked.alive() && tracked.component->animating() && tracked.component->isActiveAndEnabled()) return 0.0;
  }
  double due = scheduler_.earliestRealDeadline() - clock_.realTime();
  if (gameTimeRuns) {
    double game = scheduler_.earliestGameDeadline();
    game = std::min(game, firstDelayedDestroy_);
    due = std::min(due, (game - clock_.gameTime()) / static_cast<double>(clock_.timeScale()));
  }
  return std::max(due, 0.0);
}

double Engine::gameTimeOfFixedTick(std::uint64_t ticks) const {
  // A tick comes in the frame whose game time brings the accumulator to the fixed step, up to
  // the margin frame() meets it with; a little before that, so as never to be late.
  return clock_.gameTime() + static_cast<double>(ticks) * Clock::kFixedStep - fixedAccumulator_ - 1e-6;
}

std::uint64_t Engine::passQuietFrames(double realLimit) {
  const double step = time_->steadyStep();
  // A renderer draws every frame.
  if (step <= 0.0 || renderer_) return 0;
  const bool gameTimeRuns = clock_.timeScale() > 0.0f;
  if (hasNews() || scheduler_.waitsEachFrame(gameTimeRuns, false)) return 0;
  double realDue = scheduler_.earliestRealDeadline();
  double gameDue = scheduler_.earliestGameDeadline();
  gameDue = std::min(gameDue, firstDelayedDestroy_);
  scheduler_.earliestMotionDeadlines(gameDue, realDue);
  for (const Tracked& tracked : updates_) {
    if (!tracked.alive() || !tracked.component->animating() || !tracked.component->isActiveAndEnabled()) continue;
    const double until = tracked.component->unseenUntil();
    if (!(until > clock_.gameTime())) return 0;
    gameDue = std::min(gameDue, until);
  }
  if (!gameTimeRuns) gameDue = std::numeric_limits<double>::infinity();
  // Nothing will ever be due: the caller has nothing to pass the frames for.
  if (std::isinf(realDue) && std::isinf(gameDue) && std::isinf(realLimit)) return 0;
  // The margin the deadlines and the fixed ticks are met with, as frame() meets them. The
  // fixed ticks pass with nothing to resume: a task waiting for one each frame keeps the
  // frames from passing; a motion's tick counts them.
  constexpr double kEpsilon = 1e-9;
  const std::uint64_t ticks = fixedTicks_;
  const std::uint64_t passed =
      clock_.advanceWhileBefore(step, realLimit, realDue, gameDue, kEpsilon, fixedAccumulator_, fixedTicks_);
  if (fixedTicks_ != ticks) ticksPassed_ = true;
  return passed;
}

void Engine::runFrames(std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) frame();
}

bool Engine::runUntil(const std::function<bool()>& condition, std::uint64_t maxFrames) {
  for (std::uint64_t i = 0; i < maxFrames; ++i) {
    if (condition()) return true;
    frame();
  }
  return condition();
}

}  // namespace platform
