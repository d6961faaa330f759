/*
 * Checks the pictures that mark a round's results and the table's sounds, using managers built in
 * an engine that the tests step by hand. Result effects are collected in a list and parented to
 * one canvas until a reset removes them. Sounds take three routes: a music source, a looping
 * action source and short-lived child objects for one-shots. Music and effects have separate
 * switches, and the stored music switch is read when the manager starts, so a test has to write it
 * before building the manager. Later flips work on the manager's own state.
 */
#include <string>
#include <vector>

#include "content/art_catalogue.h"
#include "platform/audio_source.h"
#include "platform/button.h"
#include "platform/image_element.h"
#include "rules/const.h"
#include "tests/table/view_fixture_controller.h"

namespace razuzo::test {
namespace {

using content::Art;
using platform::GameObject;
using platform::Vec3;

class Effects : public ViewFixture {};

TEST_F(Effects, eachResultPutsItsEffectUnderTheCanvasAtTheSeatAndResetRemovesThemAll) {
  TableRig rig = makeTable();
  RazuzoAnimationManager& effects = *rig.effects;
  EXPECT_EQ(RoundEffectsView::Instance.get(), &effects);
  // Moves the canvas off the origin so that world and local places differ. Were the win's place
  // set as a local one, its position would read (1, -7, 0) instead of (0, -8, 0).
  effects.trashCanvas->setLocalPosition({1.0f, 1.0f, 0.0f});
  effects.startAniWin({0.0f, -8.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  effects.startAniLose({4.0f, -5.0f, 0.0f}, {0.6f, 0.6f, 1.0f});
  effects.startAniDraw({-4.0f, -5.0f, 0.0f}, {0.6f, 0.6f, 1.0f});
  ASSERT_EQ(effects.listObjectAni.size(), 3u);
  const std::vector<std::string> sprites{content::sprite(Art::EffectWin).name, content::sprite(Art::EffectLose).name,
                                         content::sprite(Art::EffectDraw).name};
  const std::vector<Vec3> places{{0.0f, -8.0f, 0.0f}, {4.0f, -5.0f, 0.0f}, {-4.0f, -5.0f, 0.0f}};
  const std::vector<Vec3> scales{{1.0f, 1.0f, 1.0f}, {0.6f, 0.6f, 1.0f}, {0.6f, 0.6f, 1.0f}};
  // These references do not keep the effects alive and test false once their object is destroyed,
  // so they can be asked after the reset, when raw pointers would dangle.
  std::vector<platform::Ref<GameObject>> shown;
  for (std::size_t index = 0; index < 3; ++index) {
    GameObject* effect = effects.listObjectAni[index];
    EXPECT_EQ(effect->parent(), effects.trashCanvas);
    EXPECT_EQ(effect->position(), places[index]);
    EXPECT_EQ(effect->localScale(), scales[index]);
    EXPECT_EQ(effect->getComponent<platform::ImageElement>()->sprite.name, sprites[index]);
    shown.push_back(effect->ref());
  }

  effects.Reset();
  EXPECT_TRUE(effects.listObjectAni.empty());
  // No frame has run since the reset, so the effects must count as gone at once and not at the end
  // of a frame.
  for (const auto& effect : shown) EXPECT_FALSE(effect);
  EXPECT_EQ(effects.trashCanvas->childCount(), 0u);

  effects.startAniWin({0.0f, -8.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  EXPECT_EQ(effects.listObjectAni.size(), 1u) << "the next showdown adds new ones";
  EXPECT_EQ(effects.trashCanvas->childCount(), 1u);
}

TEST_F(Effects, resetPassesOverAnEffectAlreadyDestroyedElsewhere) {
  TableRig rig = makeTable();
  rig.effects->startAniLose({}, {1.0f, 1.0f, 1.0f});
  rig.effects->startAniLose({}, {1.0f, 1.0f, 1.0f});
  // Destroys the first effect through the engine, not the manager. The reset must then cope with
  // an entry whose object is gone and still remove the second one.
  engine.destroy(*rig.effects->listObjectAni[0]);
  frames(1);  // its memory is gone
  rig.effects->Reset();
  EXPECT_EQ(rig.effects->trashCanvas->childCount(), 0u);
}

class Sound : public ViewFixture {
 protected:
  // Builds the manager and runs the one frame in which it starts. Anything the start should see in
  // the settings must be stored before this call.
  RazuzoAudioManager& makeSound() {
    GameObject& root = make("sound", [&](GameObject& object) { buildAudioManager(object); });
    RazuzoAudioManager& sound = *root.getComponent<RazuzoAudioManager>();
    frames(1);  // its start, before its first frame
    return sound;
  }
  // Counts the living one-shots by their object name, since the manager may have other children.
  // Each match adds 1 and each other child 0.
  std::size_t oneShotObjects(RazuzoAudioManager& sound) {
    std::size_t count = 0;
    for (GameObject* child : sound.gameObject().children()) count += child->name() == "sound_action";
    return count;
  }
};

TEST_F(Sound, withNoStoredSwitchTheMusicPlaysLooped) {
  RazuzoAudioManager& sound = makeSound();
  EXPECT_EQ(RazuzoAudioManager::Instance.get(), &sound);
  EXPECT_EQ(GameSound::Instance.get(), &sound);
  EXPECT_TRUE(sound.isAudioOn);
  EXPECT_TRUE(sound.source_ground->isPlaying());
  EXPECT_TRUE(sound.source_ground->loop);
  EXPECT_EQ(sound.source_ground->clip.name, "music/background");
}

TEST_F(Sound, aStoredOffStopsTheMusicWhenTheSceneStarts) {
  // Stored before the manager exists, because its start is the moment at which the switch is read.
  engine.settings().setInt(Const::KEY_MUSIC, Const::SWITCH_OFF);
  RazuzoAudioManager& sound = makeSound();
  EXPECT_FALSE(sound.isAudioOn);
  EXPECT_FALSE(sound.source_ground->isPlaying());
  EXPECT_FALSE(sound.source_ground->loop);
}

TEST_F(Sound, flippingTwiceRestartsTheMusicFromItsBeginningWithoutReadingTheStore) {
  RazuzoAudioManager& sound = makeSound();
  // The start has already played the music, so the test compares against this count instead of a
  // fixed number.
  const auto plays = sound.source_ground->playCount();
  // The store says on while the first flip has to turn the music off, so a flip that followed the
  // store would fail the next check.
  engine.settings().setInt(Const::KEY_MUSIC, Const::SWITCH_ON);  // not read by the flip
  sound.onChangeOnOffSoundNew();
  EXPECT_FALSE(sound.isAudioOn);
  EXPECT_FALSE(sound.source_ground->isPlaying());
  EXPECT_FALSE(sound.source_ground->loop);
  sound.onChangeOnOffSoundNew();
  EXPECT_TRUE(sound.isAudioOn);
  EXPECT_TRUE(sound.source_ground->isPlaying());
  EXPECT_TRUE(sound.source_ground->loop);
  // Two flips add exactly one play: turning off adds none, and turning on plays the clip anew.
  EXPECT_EQ(sound.source_ground->playCount(), plays + 1);
}

TEST_F(Sound, eachOneShotHasItsOwnObjectThatGoesFiveSecondsAfterItWasMade) {
  RazuzoAudioManager& sound = makeSound();
  sound.playSoundOneShot(sound.moveChip);
  // The second one-shot is made 1 s after the first, so their ends can be told apart.
  seconds(1.0);
  sound.startSoundMoveChipOne();
  EXPECT_EQ(oneShotObjects(sound), 2u);
  std::vector<platform::AudioSource*> sources;
  for (GameObject* child : sound.gameObject().children()) {
    if (child->name() == "sound_action") sources.push_back(child->getComponent<platform::AudioSource>());
  }
  ASSERT_EQ(sources.size(), 2u);
  for (auto* source : sources) {
    EXPECT_EQ(source->oneShotCount(), 1u);
    EXPECT_EQ(source->lastOneShot().name, "sound/chip");
  }
  // The first is now one frame short of 5 s old and must still be there.
  seconds(4.0 - kFrame);
  EXPECT_EQ(oneShotObjects(sound), 2u);
  // Two frames on, the first is 5 s and one frame old and the second about 4 s. The frame to spare
  // on either side keeps rounding from deciding the result.
  seconds(2 * kFrame);
  EXPECT_EQ(oneShotObjects(sound), 1u) << "the first goes 5 s after it was made";
  // Brings the second to 5 s and one frame, so it goes as well.
  seconds(1.0);
  EXPECT_EQ(oneShotObjects(sound), 0u);
  sound.onPlaySoundClickButton();
  ASSERT_EQ(oneShotObjects(sound), 1u);
  EXPECT_EQ(sound.gameObject().findChild("sound_action")->getComponent<platform::AudioSource>()->lastOneShot().name,
            "sound/click");
}

// The music switch is the music's alone; the effects have their own switch.
TEST_F(Sound, theDealingLoopPlaysOnlyWithEffectsOnAndStoppingIsAlwaysHarmless) {
  RazuzoAudioManager& sound = makeSound();
  sound.onChangeOnOffSoundNew();  // the music off
  sound.startSoundActionDisCards();
  EXPECT_TRUE(sound.source_action->isPlaying()) << "the music switch leaves the effects alone";
  EXPECT_TRUE(sound.source_action->loop);
  EXPECT_EQ(sound.source_action->clip.name, "sound/deal");
  sound.onChangeOnOffEffects();
  EXPECT_FALSE(sound.source_action->isPlaying()) << "the effects switch stops the loop that plays";
  // The loop has already stopped here, so this checks that a stop with nothing playing does no
  // harm.
  sound.stopSoundAction();
  EXPECT_FALSE(sound.source_action->isPlaying());
  EXPECT_FALSE(sound.source_action->loop);
  // Comparing play counts also catches a start that was stopped again straight away, which asking
  // whether the source plays would miss.
  const auto plays = sound.source_action->playCount();
  sound.startSoundActionDisCards();
  sound.startSoundActionDisCardsOneShot();
  EXPECT_EQ(sound.source_action->playCount(), plays);
  EXPECT_FALSE(sound.source_action->isPlaying());
  sound.playSoundOneShot(sound.moveChip);
  EXPECT_EQ(oneShotObjects(sound), 0u) << "one-shots stay silent while the effects are off";
  sound.stopSoundAction();
  EXPECT_FALSE(sound.source_action->isPlaying());
}

TEST_F(Sound, everyButtonThatTakesAClickClicksAndOnlyThen) {
  RazuzoAudioManager& sound = makeSound();
  const auto clicks = [&] {
    std::size_t count = 0;
    for (GameObject* child : sound.gameObject().children()) {
      // The source is tested before use because a child of the manager need not carry one.
      if (auto* source = child->getComponent<platform::AudioSource>(); source && child->name() == "sound_action") {
        count += source->lastOneShot().name == "sound/click";
      }
    }
    return count;
  };
  auto& button = engine.createObject("any_button").addComponent<platform::Button>();
  int pressed = 0;
  button.onClick = [&] { ++pressed; };
  EXPECT_TRUE(button.click());
  EXPECT_EQ(clicks(), 1u) << "a button nobody wired to the sound clicks all the same";
  button.interactable = false;
  EXPECT_FALSE(button.click());
  // No frame has run, so the first click's object is still alive and the count stays at 1. A
  // second sound would make it 2.
  EXPECT_EQ(clicks(), 1u) << "a press that does nothing makes no sound";
  EXPECT_EQ(pressed, 1);
}

TEST_F(Sound, theManagerAndItsMusicOutliveASceneChange) {
  // Each scene leaves one object of its own, by which the test can tell that the scene has really
  // been loaded.
  engine.registerScene("lobby", [](platform::Engine& e) { e.createObject("lobby_only"); });
  engine.registerScene("deckRazuzo", [](platform::Engine& e) { e.createObject("table_only"); });
  engine.loadSceneNow("lobby");
  GameObject& holder = engine.createObject("holder");
  RazuzoAudioManager* sound = nullptr;
  // The manager is built beneath another object on purpose. It has to detach itself during its
  // first frame, or it would go with its holder when the scene changes.
  make(
      "sound", [&](GameObject& root) { sound = &buildAudioManager(root); }, &holder);
  frames(1);
  EXPECT_EQ(sound->gameObject().parent(), nullptr) << "only a top-level object outlives its scene";
  engine.loadScene("deckRazuzo");
  // The requested scene change takes effect during a frame, unlike the immediate load above.
  frames(1);
  ASSERT_NE(engine.find("table_only"), nullptr);
  EXPECT_EQ(engine.find("holder"), nullptr);
  // Reached through the shared instance, which must still refer to a living manager before its
  // music can be asked about.
  ASSERT_TRUE(RazuzoAudioManager::Instance);
  EXPECT_TRUE(RazuzoAudioManager::Instance->source_ground->isPlaying());
}

}  // namespace
}  // namespace razuzo::test
