// What drawing costs: the draw list and one off-screen frame of the busiest table (every
// hand dealt, well over a hundred chips in flight) at 1280x720 (target: under 4 ms for
// both together), and drawing all of the table's art at start (target: under 150 ms).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "content/art.h"
#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/sdl/renderer.h"
#include "round/razuzo_manager.h"
#include "rules/collection_util.h"
#include "shell/table_scene.h"
#include "table/cards/razuzo_card_manager.h"
#include "table/chips/chip_controller.h"
#include "table/chips/razuzo_chip_manager.h"
#include "table/controller/table_layout.h"
#include "table/panels/panel_templates.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// Split into chips by the largest denomination each time: 28 chips.
constexpr std::int64_t kBigWin = 99'999'900;

// The table scene with its round dealt and every seat paid a big win, caught mid-flight.
struct BusiestTable {
  platform::Engine engine;
  int chipsInFlight = 0;

  BusiestTable() {
    engine.setScreenSize(kWidth, kHeight);
    razuzo::CollectionUtil::seed(3);
    engine.random().seed(3);
    engine.registerScene(razuzo::kTableSceneName, razuzo::buildTableScene);
    engine.registerScene("lobby", [](platform::Engine& e) { e.createObject("lobby"); });
    razuzo::buildAudioManager(engine.createObject("audio"));
    engine.loadSceneNow(razuzo::kTableSceneName);
    // Nobody presses: the user's minimum bet is forced and the deal follows.
    engine.runUntil(
        [] { return razuzo::RazuzoCardManager::Instance && razuzo::RazuzoCardManager::Instance->isDistributeDone; },
        64 * 60);
    for (int id = 0; id < 5; ++id) razuzo::RazuzoChipManager::Instance->onPayUserWin(id, kBigWin);
    engine.runFrames(12);
    for (const platform::GameObject* stack : razuzo::RazuzoChipManager::Instance->listChipTrash) {
      chipsInFlight += static_cast<int>(stack->childCount());
    }
  }
};

BusiestTable& table() {
  static BusiestTable made;
  return made;
}

struct Frame {
  platform::sdl::OffscreenTarget target{kWidth, kHeight};
  platform::Camera camera{kWidth, kHeight};
  platform::sdl::Renderer renderer{target.renderer(), nullptr, &razuzo::content::artPictures()};
};

void BM_DrawListOfTheBusiestTable(benchmark::State& state) {
  BusiestTable& busy = table();
  std::size_t items = 0;
  for (auto _ : state) {
    platform::DrawList list = platform::buildDrawList(busy.engine);
    items = list.items.size();
    benchmark::DoNotOptimize(list.items.data());
  }
  state.counters["items"] = static_cast<double>(items);
  state.counters["chips_in_flight"] = busy.chipsInFlight;
}
BENCHMARK(BM_DrawListOfTheBusiestTable)->Unit(benchmark::kMicrosecond);

void BM_FrameOfTheBusiestTable(benchmark::State& state) {
  BusiestTable& busy = table();
  Frame frame;
  const platform::DrawList list = platform::buildDrawList(busy.engine);
  // The table's art as the lobby draws it ahead, then what the frame makes of its own once (the text).
  frame.renderer.prepare(razuzo::tableSceneArt(busy.engine), frame.camera);
  frame.renderer.draw(list, frame.camera);
  for (auto _ : state) frame.renderer.draw(list, frame.camera);
  state.counters["items"] = static_cast<double>(list.items.size());
}
BENCHMARK(BM_FrameOfTheBusiestTable)->Unit(benchmark::kMillisecond);

// The figure with a target: both, as every drawn frame pays them.
void BM_DrawListAndFrameOfTheBusiestTable(benchmark::State& state) {
  BusiestTable& busy = table();
  Frame frame;
  frame.renderer.prepare(razuzo::tableSceneArt(busy.engine), frame.camera);
  frame.renderer.draw(platform::buildDrawList(busy.engine), frame.camera);
  for (auto _ : state) frame.renderer.draw(platform::buildDrawList(busy.engine), frame.camera);
  state.SetLabel("target: under 4 ms");
}
BENCHMARK(BM_DrawListAndFrameOfTheBusiestTable)->Unit(benchmark::kMillisecond);

// Every picture the table can show, at the size it is drawn at 1280x720.
platform::DrawList everyPicture() {
  using razuzo::TableSizes;
  platform::DrawList list;
  auto add = [&](const std::string& name, platform::Vec2 size) {
    platform::DrawItem& item = list.items.emplace_back();
    item.sprite = name;
    item.size = size;
    item.artSize = size;
  };
  using razuzo::content::Art;
  using razuzo::content::sprite;
  for (int i = 0; i < razuzo::content::kCardFaces; ++i) add(sprite(Art::CardFace, i).name, TableSizes::card);
  for (int i = 0; i < razuzo::content::kFeltKinds; ++i) {
    add(sprite(Art::CardBack, i).name, TableSizes::card);
    add(sprite(Art::Preview, i).name, TableSizes::preview);
  }
  for (int i = 0; i < razuzo::content::kChipKinds; ++i) add(sprite(Art::Chip, i).name, TableSizes::chip);
  add(sprite(Art::ChipAllIn).name, TableSizes::chip);
  for (int i = 0; i < razuzo::content::kAvatarKinds; ++i) add(sprite(Art::Avatar, i).name, TableSizes::avatar);
  const platform::Camera camera(kWidth, kHeight);
  add(sprite(Art::Background, 0).name, razuzo::TableLayout::forAspect(camera.aspect()).background);
  add(sprite(Art::CountdownRing).name, TableSizes::ring);
  add(sprite(Art::MoneyPanel).name, TableSizes::moneyPanel);
  add(sprite(Art::ChipSpot).name, TableSizes::chipSpot);
  add(sprite(Art::InsuranceSpot).name, TableSizes::insuranceSpot);
  add(sprite(Art::DealerPlace).name, TableSizes::dealerPlaque);
  add(sprite(Art::KeyCap).name, TableSizes::keyCap);
  add(sprite(Art::MarkerBlackjack).name, TableSizes::marker);
  add(sprite(Art::MarkerBust).name, TableSizes::marker);
  for (Art effect : {Art::EffectWin, Art::EffectLose, Art::EffectDraw}) add(sprite(effect).name, TableSizes::effect);
  add(sprite(Art::EffectRays).name, TableSizes::effectRays);
  add(sprite(Art::PanelPoint).name, TableSizes::pointPanel);
  add(sprite(Art::PanelSetting).name, TableSizes::settingsPanel);
  add(sprite(Art::PopupNotice).name, TableSizes::popup);
  add(sprite(Art::PreviewSelected).name, TableSizes::preview);
  for (Art button : {Art::ButtonBet, Art::ButtonAllIn, Art::ButtonHit, Art::ButtonStand, Art::ButtonDouble,
                     Art::ButtonInsurance, Art::ButtonOk, Art::ButtonWide}) {
    add(sprite(button).name, TableSizes::button);
  }
  add(sprite(Art::ButtonSetting).name, TableSizes::settingsButton);
  add(sprite(Art::ButtonClose).name, TableSizes::closeButton);
  add(sprite(Art::ButtonSoundOn).name, TableSizes::soundButton);
  return list;
}

void BM_AllTheArtAtStart(benchmark::State& state) {
  Frame frame;
  const platform::DrawList list = everyPicture();
  int made = 0;
  for (auto _ : state) {
    frame.renderer.clearCache();
    made = frame.renderer.prepare(list, frame.camera);
  }
  state.counters["pictures"] = made;
  state.SetLabel("target: under 150 ms");
}
BENCHMARK(BM_AllTheArtAtStart)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
