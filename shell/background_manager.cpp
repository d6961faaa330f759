/*
 * Ties the look of the table to one stored index. At start the index goes through onChangeBg,
 * which swaps the cloth and then walks every object tree to give the cards already made their new
 * back. Cards made later ask getSpriteCardBack, which answers from the same kept index.
 */
#include "shell/background_manager.h"

#include "platform/engine.h"
#include "rules/const.h"
#include "table/cards/card_model.h"

namespace razuzo {

void BackgroundManager::awake() {
  Instance = selfRef(this);
  CardBackSource::Instance = platform::Ref<CardBackSource>(this, gameObject().life());
}

void BackgroundManager::start() { onChangeBg(engine().settings().getIntKept(Const::KEY_BG_SETTING, 0)); }

namespace {

void useBackEverywhere(platform::GameObject& object, const platform::Sprite& back) {
  if (CardModel* card = object.getComponent<CardModel>()) card->useCardBack(back);
  for (std::size_t i = 0; i < object.childCount(); ++i) useBackEverywhere(*object.child(i), back);
}

}  // namespace

void BackgroundManager::onChangeBg(int indexBg) {
  backIndex_ = indexBg;
  if (indexBg < 0 || indexBg >= static_cast<int>(listSpriteBg.size()) || !img_deck_bg) return;
  img_deck_bg->sprite = listSpriteBg[static_cast<std::size_t>(indexBg)];
  // The deck and every card lying face down change their back with the cloth.
  const platform::Sprite back = getSpriteCardBack();
  for (platform::GameObject* root : engine().roots()) useBackEverywhere(*root, back);
}

platform::Sprite BackgroundManager::getSpriteCardBack() {
  if (listSpriteCardBack.empty()) return {};
  // A card may ask before start() has run, so the setting is read here on first need. The test is
  // for an absent value: a kept index of 0 is not read again.
  if (!backIndex_) backIndex_ = engine().settings().getIntKept(Const::KEY_BG_SETTING, 0);
  const int index = *backIndex_;
  if (index < 0 || index >= static_cast<int>(listSpriteCardBack.size())) return listSpriteCardBack[0];
  return listSpriteCardBack[static_cast<std::size_t>(index)];
}

}  // namespace razuzo
