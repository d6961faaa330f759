#pragma once
// The lobby's layout and tuning numbers, in world units (y up, 20 units from the bottom of
// the screen to the top): one place for the scene builder, its re-layout and the tests.
// The top row keeps a fixed margin from the screen's edges, so it follows the aspect from
// 4:3 to 21:9; everything else is centred and stands the same at every aspect.

#include "content/art_catalogue.h"
#include "platform/component.h"
#include "platform/geometry.h"
#include "platform/image_element.h"

namespace razuzo {

enum LobbyLayer : int {
  LOBBY_LAYER_FELT = 0,
  LOBBY_LAYER_UI = 6,
  LOBBY_LAYER_POPUP = 7,  // the settings panel and the notice popup
};

struct LobbySizes {
  static constexpr float edgeMargin = 0.7f;
  static constexpr float topRowY = 8.4f;
  static constexpr platform::Vec2 avatar{1.9f, 1.9f};
  // A tag across the portrait's foot says it can be pressed; it lies inside the portrait's
  // own press.
  static constexpr platform::Vec2 portraitTag{1.7f, 0.5f};
  static constexpr float portraitTagTextSize = 0.42f;
  static constexpr platform::Vec2 profilePanel{7.4f, 2.3f};
  static constexpr float nameTextSize = 0.5f;
  static constexpr float moneyTextSize = 0.62f;
  static constexpr platform::Vec2 coin = content::artSize(content::Art::LobbyCoin);
  static constexpr platform::Vec2 freeGoldButton{4.4f, 1.6f};
  static constexpr platform::Vec2 settingsButton{1.4f, 1.4f};
  static constexpr float topRowGap = 0.45f;  // between the free gold and the settings button

  static constexpr platform::Vec3 titlePlace{0.0f, 5.2f, 0.0f};
  static constexpr float titleTextSize = 2.6f;
  static constexpr platform::Vec3 subtitlePlace{0.0f, 3.35f, 0.0f};
  static constexpr float subtitleTextSize = 0.6f;

  static constexpr platform::Vec3 choicePanelPlace{0.0f, -1.5f, 0.0f};
  static constexpr platform::Vec2 choicePanel{21.0f, 7.6f};
  static constexpr platform::Vec3 choiceTitlePlace{0.0f, 3.1f, 0.0f};
  static constexpr float choiceStep = 6.8f;
  static constexpr float choiceY = -0.35f;
  static constexpr platform::Vec2 preview{4.0f, 2.77f};  // the preview art's own proportions
  static constexpr platform::Vec2 selectedFrame{preview.x + 0.4f, preview.y + 0.4f};
  static constexpr platform::Vec2 cardBack{1.3f, 1.82f};
  static constexpr float cardGap = 0.3f;
  static constexpr float choiceNameDrop = 2.1f;

  static constexpr platform::Vec3 playPlace{0.0f, -7.3f, 0.0f};
  static constexpr platform::Vec2 playButton{6.4f, 2.0f};
  static constexpr platform::Vec3 playCaptionPlace{0.0f, 0.2f, 0.0f};
  static constexpr platform::Vec3 playHintPlace{0.0f, -0.55f, 0.0f};

  // Key hints: under a round button, under Play's word, or on a badge in a table's corner;
  // 12 px lines at 800x600.
  static constexpr float hintTextSize = 0.42f;
  static constexpr platform::Vec2 hintBox{1.0f, 0.5f};
  static constexpr platform::Vec2 keyBadge{0.62f, 0.5f};

  // The settings panel, in the middle of the screen; it comes down from above.
  static constexpr platform::Vec3 settingsPanelPlace{0.0f, 0.5f, 0.0f};
  static constexpr platform::Vec3 settingsPanelHiddenOffset{0.0f, 20.0f, 0.0f};
  static constexpr platform::Vec2 settingsPanel{12.0f, 5.4f};
  static constexpr platform::Vec3 settingsTitlePlace{0.0f, 2.3f, 0.0f};  // in the panel's title band
  static constexpr platform::Vec3 musicPlace{-3.9f, 0.2f, 0.0f};
  static constexpr platform::Vec3 effectsPlace{1.5f, 0.2f, 0.0f};
  static constexpr platform::Vec3 advicePlace{-2.0f, -1.75f, 0.0f};
  static constexpr platform::Vec3 comfortPlace{2.0f, -1.75f, 0.0f};

  // Wider and taller than any screen: the cloth's shade, a popup's dimmer.
  static constexpr platform::Vec2 cover{80.0f, 40.0f};
};

// Where the parts that follow the aspect stand.
struct LobbyLayout {
  platform::Vec2 felt{};  // the cloth, as large as the screen
  platform::Vec3 profile{};
  platform::Vec3 freeGold{};
  platform::Vec3 settingsButton{};

  static LobbyLayout forAspect(float aspect);
};

// Lays the lobby out again when the screen's aspect changes.
class LobbyLayoutController : public platform::Component {
 public:
  LobbyLayoutController() { receiveUpdates(); }

  LobbyLayout layout;  // the layout the lobby stands in now
  platform::ImageElement* felt = nullptr;
  platform::GameObject* profile = nullptr;
  platform::GameObject* freeGold = nullptr;
  platform::GameObject* settingsButton = nullptr;

  void relayout(const LobbyLayout& next);

 protected:
  void update() override;

 private:
  float aspect_ = 0.0f;
};

}  // namespace razuzo
