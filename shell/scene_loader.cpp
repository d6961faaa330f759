#include "shell/scene_loader.h"

#include <algorithm>
#include <cmath>

#include "content/art_catalogue.h"
#include "platform/camera.h"
#include "platform/drawable.h"
#include "platform/engine.h"
#include "platform/game_object.h"

namespace razuzo {

using content::Art;

namespace {

// The cover is one plain colour, the fade's tint of an opaque white.

}  // namespace

void SceneLoader::LoadScene(platform::Engine& engine, const std::string& scene, platform::Colour col, float speed) {
  if (!IsSceneLoader) {
    engine.loadSceneDirect(scene);
    return;
  }
  platform::GameObject& object = engine.createObject("SceneLoader");
  object.addComponent<platform::Canvas>().layer = kOverlayLayer;
  auto& loader = object.addComponent<SceneLoader>();
  object.addComponent<platform::CanvasGroup>().blocksInput = true;
  auto& cover = object.addComponent<platform::ImageElement>();
  // Wider and taller than any screen the camera lays out, wherever the scene stands.
  const platform::Camera camera(engine.screenWidth(), engine.screenHeight());
  cover.size = {camera.worldWidth() * 2.0f, platform::Camera::kWorldHeight * 2.0f};
  cover.raycastTarget = true;
  // Shown from this frame's drawing on, before the loader's own start.
  cover.sprite = content::sprite(Art::PanelPlain);
  loader.fadeScene = scene;
  loader.fadeSpeed = speed;
  loader.fadeColor = col;
  loader.isStart = true;
  loader.StartLoader();
}

void SceneLoader::LoadScene(platform::Engine& engine, const std::string& scene) {
  LoadScene(engine, scene, {0.0f, 0.0f, 0.0f, 1.0f}, FADING_TIME);
}

void SceneLoader::installAsSceneChanger(platform::Engine& engine) {
  engine.setSceneChanger([&engine](const std::string& scene) { LoadScene(engine, scene); });
}

void SceneLoader::StartLoader() {
  gameObject().setKeepAlive(true);
  myCanvas = getComponent<platform::CanvasGroup>();
  if (auto* image = getComponent<platform::ImageElement>()) {
    bg = image;
    bg->colour = fadeColor;
  }
  if (myCanvas && bg) {
    myCanvas->alpha = DEFAULT_ALPHA;
    startTask(LoadSceneTask(), "SceneLoader::LoadSceneTask");
  }
}

float SceneLoader::NewAlpha(float delta, int to, float currAlpha) const {
  if (to == 1) return std::min(currAlpha + delta * fadeSpeed, 1.0f);
  if (to == 0) {
    const float next = currAlpha - delta * fadeSpeed;
    return next <= 0.0f ? 0.0f : next;
  }
  return currAlpha;
}

platform::Task SceneLoader::LoadSceneTask() {
  while (!isStart) co_await platform::nextFrame();
  lastTime = engine().clock().gameTime();
  while (true) {
    const double now = engine().clock().gameTime();
    alpha = NewAlpha(static_cast<float>(now - lastTime), isFadeIn ? 0 : 1, alpha);
    if (!isFadeIn && alpha >= 1.0f && !startedLoading) {
      startedLoading = true;
      engine().loadSceneDirect(fadeScene);
    }
    if (isFadeIn && alpha <= 0.0f) {
      engine().destroy(gameObject());
      co_return;
    }
    lastTime = engine().clock().gameTime();
    myCanvas->alpha = alpha;
    co_await platform::nextFrame();
  }
}

void SceneLoader::OnLevelFinishedLoading(const std::string& scene) {
  // Only the scene this loader asked for ends its cover: a loader made while another scene
  // is being built would otherwise start to fade before its own scene exists.
  if (!startedLoading || scene != fadeScene || isFadeIn) return;
  startTask(LoadSceneTask(), "SceneLoader::LoadSceneTask");
  loading = false;
  isFadeIn = true;
}

void SceneLoader::onEnable() {
  sceneListener_ = engine().addSceneLoadedListener([self = selfRef(this)](const std::string& scene) {
    if (self) self->OnLevelFinishedLoading(scene);
  });
}

void SceneLoader::onDisable() {
  engine().removeSceneLoadedListener(sceneListener_);
  sceneListener_ = 0;
}

void SceneLoader::start() {
  if (!IsSceneLoader) return;
  loadingTexture = content::sprite(Art::LoaderSpinner);
  if (bg) bg->sprite = content::sprite(Art::PanelPlain);
  if (!img_loading) {
    platform::GameObject& spinner = engine().createObject("loading", &gameObject());
    img_loading = &spinner.addComponent<platform::ImageElement>();
    img_loading->sprite = loadingTexture;
    const platform::Camera camera(engine().screenWidth(), engine().screenHeight());
    const float side = size / camera.pixelsPerUnit();
    img_loading->size = {side, side};
  }
  img_loading->setEnabled(loading);
}

void SceneLoader::update() {
  if (!loading) {
    if (img_loading) img_loading->setEnabled(false);
    return;
  }
  rotAngle += rotSpeed * engine().clock().deltaTime();
  if (img_loading) {
    img_loading->setEnabled(true);
    // The picture turns clockwise on screen, as a GUI rotation with y down does.
    img_loading->rotation = -std::fmod(rotAngle, 360.0f);
  }
}

}  // namespace razuzo
