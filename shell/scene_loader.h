#pragma once
// Changes the scene behind a full-screen overlay: covers the screen at once, asks for the
// scene, and once it has loaded fades the overlay away and removes itself. While it shows,
// it takes every press.

#include <string>

#include "platform/canvas_group.h"
#include "platform/component.h"
#include "platform/geometry.h"
#include "platform/image_element.h"
#include "platform/sprite.h"
#include "platform/task.h"

namespace platform {
class Engine;
}

namespace razuzo {

class SceneLoader : public platform::Component {
 public:
  static constexpr float DEFAULT_ALPHA = 1.0f;
  static constexpr float FADING_TIME = 5.0f;  // opacity per second: a fade of 0.2 s
  static inline bool IsSceneLoader = true;
  // Drawn over every layer a scene uses.
  static constexpr int kOverlayLayer = 30;

  static void LoadScene(platform::Engine& engine, const std::string& scene, platform::Colour col, float speed);
  static void LoadScene(platform::Engine& engine, const std::string& scene);
  // Every engine.loadScene from now on goes through a loader.
  static void installAsSceneChanger(platform::Engine& engine);

  std::string fadeScene;
  float fadeSpeed = FADING_TIME;
  platform::Colour fadeColor{0.0f, 0.0f, 0.0f, 1.0f};
  float alpha = DEFAULT_ALPHA;
  bool isFadeIn = false;
  bool isStart = false;  // the loading task waits for it
  bool startedLoading = false;
  double lastTime = 0.0;
  platform::CanvasGroup* myCanvas = nullptr;
  platform::ImageElement* bg = nullptr;
  bool loading = false;
  platform::Sprite loadingTexture;
  platform::ImageElement* img_loading = nullptr;  // the turning picture, shown while loading
  float size = 125.0f;                            // side of the turning picture, screen pixels
  float rotAngle = 0.0f;
  float rotSpeed = 300.0f;  // degrees per second

  SceneLoader() { receiveUpdates(); }

  void StartLoader();
  float NewAlpha(float delta, int to, float currAlpha) const;
  void OnLevelFinishedLoading(const std::string& scene);

 protected:
  void start() override;
  void update() override;
  // The picture turns while the scene loads.
  bool animating() const override { return loading; }
  void onEnable() override;
  void onDisable() override;

 private:
  platform::Task LoadSceneTask();

  int sceneListener_ = 0;
};

}  // namespace razuzo
