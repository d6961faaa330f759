/*
 * Steps an Engine by hand and checks when objects, components and scenes come and go, how
 * transforms compose and what an animator's clips are told. Manager is the probe: its callbacks
 * append to a vector the test supplies, so a whole sequence can be compared, and awake publishes
 * the object in a static Ref that outlasts the engine. Held carries a counted member, which
 * separates the moment an object stops being found from the moment its memory goes. Frames advance
 * 1/64 s, so delays are checked to the frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/engine.h"
#include "tests/support/counted.h"

using namespace platform;

namespace {

struct Manager : Component {
  static inline Ref<Manager> Instance;
  // Null until a test sets it. Outside a scene build, awake runs inside addComponent, before the
  // test can reach this field, hence the checks in the callbacks.
  std::vector<std::string>* calls = nullptr;
  void awake() override {
    Instance = selfRef(this);
    if (calls) calls->push_back("awake");
  }
  void onEnable() override {
    if (calls) calls->push_back("enable");
  }
  void start() override {
    if (calls) calls->push_back("start");
  }
  void onDisable() override {
    if (calls) calls->push_back("disable");
  }
  void onDestroy() override {
    if (calls) calls->push_back("destroy");
  }
};

TEST(Instance, readsAsAbsentOnceItsObjectIsDestroyed) {
  Engine engine;
  GameObject& object = engine.createObject("manager");
  Manager& manager = object.addComponent<Manager>();
  ASSERT_TRUE(Manager::Instance);
  EXPECT_EQ(Manager::Instance.get(), &manager);
  engine.destroy(object);
  EXPECT_FALSE(Manager::Instance);
  EXPECT_THROW((void)*Manager::Instance, std::logic_error);
  engine.frame();  // the memory goes; the reference still reads as absent
  EXPECT_EQ(Manager::Instance.get(), nullptr);
}

TEST(Scene, changeAtEndOfFrameDestroysWhatIsNotKeptAliveAndStartsTheNewScene) {
  std::vector<std::string> calls;  // outlives the engine, which destroys what is left
  std::vector<std::string> loaded;
  Engine engine;
  engine.registerScene("first", [&](Engine& e) {
    e.createObject("scenery");
    e.createObject("keeper").setKeepAlive(true);
  });
  engine.registerScene("second", [&](Engine& e) {
    GameObject& object = e.createObject("manager");
    Manager& manager = object.addComponent<Manager>();
    manager.calls = &calls;
    calls.push_back("built");  // awake waits until the whole scene exists
  });
  engine.addSceneLoadedListener([&](const std::string& name) {
    loaded.push_back(name);
    calls.push_back("loaded");
  });
  // Builds at once, without a frame: the next line already finds the scenery. loadScene below only
  // asks for the change.
  engine.loadSceneNow("first");
  ASSERT_NE(engine.find("scenery"), nullptr);
  // Drops the "loaded" of the first scene; the separate list of names is kept, so it ends with
  // both.
  calls.clear();
  engine.loadScene("second");
  EXPECT_NE(engine.find("scenery"), nullptr) << "the change waits for the end of the frame";
  // This one call makes the change and also starts the new scene's components, since "start" is in
  // the list expected below.
  engine.frame();
  EXPECT_EQ(engine.find("scenery"), nullptr);
  EXPECT_NE(engine.find("keeper"), nullptr);
  EXPECT_NE(engine.find("manager"), nullptr);
  EXPECT_EQ(engine.sceneName(), "second");
  EXPECT_EQ(loaded, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(calls, (std::vector<std::string>{"built", "awake", "enable", "loaded", "start"}));
  engine.loadScene("first");
  engine.frame();
  // The old scene's component is disabled, then destroyed, both before listeners hear that the new
  // scene is loaded.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"built", "awake", "enable", "loaded", "start", "disable", "destroy", "loaded"}));
  EXPECT_FALSE(Manager::Instance);
}

TEST(SceneObject, worldPositionComposesParentsAndTemplatesBuildFreshSubtrees) {
  Engine engine;
  GameObject& parent = engine.createObject("parent");
  parent.setLocalPosition({1, 2, 0});
  parent.setLocalScale({2, 2, 1});
  Template cardTemplate{"card", [](GameObject& root) {
                          GameObject& child = root.engine().createObject("face", &root);
                          child.setLocalPosition({0.5f, 0, 0});
                        }};
  GameObject& first = engine.instantiate(cardTemplate, &parent);
  GameObject& second = engine.instantiate(cardTemplate, &parent);
  EXPECT_NE(first.find("face"), second.find("face"));
  first.setPosition({3, 3, 0});
  // World 3,3 under a parent at 1,2 with scale 2 gives (3-1)/2 = 1 and (3-2)/2 = 0.5.
  EXPECT_EQ(first.localPosition(), (Vec3{1, 0.5f, 0}));
  // The face is 0.5 to the right in local units, doubled by the outer parent: 3 + 0.5 * 2 = 4.
  EXPECT_EQ(first.find("face")->position(), (Vec3{4, 3, 0}));
  first.setParent(nullptr);  // keeps its place in the world
  EXPECT_EQ(first.position(), (Vec3{3, 3, 0}));
  // Without its parent the object takes over the parent's scale, so it keeps its size in the world
  // as well as its place.
  EXPECT_EQ(first.localScale(), (Vec3{2, 2, 1}));
}

TEST(SceneObject, inactiveObjectsGetNoStartOrUpdateUntilActivated) {
  std::vector<std::string> calls;
  Engine engine;
  GameObject& parent = engine.createObject("parent");
  parent.setActive(false);
  GameObject& child = engine.createObject("child", &parent);
  Manager& manager = child.addComponent<Manager>();
  manager.calls = &calls;  // set after awake: only later calls are seen
  engine.runFrames(2);
  EXPECT_TRUE(calls.empty());
  parent.setActive(true);
  engine.frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"enable", "start"}));
  parent.setActive(false);
  // Read without running a frame: switching the parent off disables the child's component inside
  // the call.
  EXPECT_EQ(calls.back(), "disable");
}

TEST(SceneObject, delayedDestroyCountsGameTime) {
  Engine engine;
  GameObject& object = engine.createObject("sound");
  Ref<GameObject> ref = object.ref();
  engine.destroy(object, 5.0);
  engine.setTimeScale(0.0f);
  // Six seconds of real time, past the 5 s delay, while game time stands still.
  engine.runFrames(64 * 6);
  EXPECT_TRUE(ref);
  engine.setTimeScale(1.0f);
  // 319 frames are 4.984 s of game time; the next frame makes it exactly 5.
  engine.runFrames(64 * 5 - 1);
  EXPECT_TRUE(ref);
  engine.frame();
  EXPECT_FALSE(ref);
}

// Its memory is counted: the object's destruction is seen when it is freed, not when it goes.
struct Held : Component {
  testing_support::Counted counted;
};

TEST(SceneObject, aDestroyedObjectIsFreedAtTheEndOfItsFrameNotBefore) {
  using testing_support::Counted;
  Counted::reset();
  Engine engine;
  GameObject& now = engine.createObject("destroyed at once");
  now.addComponent<Held>();
  GameObject& later = engine.createObject("destroyed after a delay");
  later.addComponent<Held>();
  engine.destroy(later, 0.25);
  // A value no count can take, so a task that fails to reach the end of the frame shows up in the
  // check.
  int heldAtEndOfFrame = -1;
  auto destroyer = [](Engine& e, GameObject& doomed, int& held) -> Task {
    co_await nextFrame();
    e.destroy(doomed);
    co_await endOfFrame();
    held = Counted::alive();  // running code may still stand on it until the frame ends
  };
  engine.createObject("destroyer").tasks().start(destroyer(engine, now, heldAtEndOfFrame));
  engine.frame();
  EXPECT_EQ(engine.find("destroyed at once"), nullptr);
  // Both Held components still exist here, although the first object was destroyed earlier in the
  // frame.
  EXPECT_EQ(heldAtEndOfFrame, 2);
  EXPECT_EQ(Counted::alive(), 1) << "freed at the end of the frame, with no scene change";
  // 1 + 14 = 15 frames, or 0.234 s: one frame short of the delay.
  engine.runFrames(14);
  EXPECT_EQ(Counted::alive(), 1);
  engine.frame();  // frame 16: 0.25 s of game time
  EXPECT_EQ(engine.find("destroyed after a delay"), nullptr);
  EXPECT_EQ(Counted::alive(), 0);
  EXPECT_EQ(Counted::constructed, 2);
}

struct CountingClips : AnimatorClips {
  std::vector<std::string> changes;
  void onParameterChanged(Animator& animator, const std::string& name) override {
    changes.push_back(name + "=" + std::to_string(animator.getInt(name)));
  }
  void advance(Animator&, float) override {}
};

TEST(Animator, clipsSeeChangesOnlyWhileEnabled) {
  Engine engine;
  Animator& animator = engine.createObject("stack").addComponent<Animator>();
  auto clips = std::make_unique<CountingClips>();
  // Taken before the move: the animator owns the clips from then on, and this reference stays good
  // as long as it keeps them.
  CountingClips& seen = *clips;
  animator.setClips(std::move(clips));
  animator.setEnabled(false);
  animator.setInt("state", 1);
  engine.frame();
  EXPECT_TRUE(seen.changes.empty());
  animator.setEnabled(true);
  animator.setInt("state", 5);
  animator.setInt("state", 5);
  engine.frame();
  // Three calls, one entry: the 1 set while disabled is not reported later, and setting 5 a second
  // time is no change.
  EXPECT_EQ(seen.changes, std::vector<std::string>{"state=5"});
}

}  // namespace
