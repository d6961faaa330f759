#include "table/chips/razuzo_chip_manager.h"

#include "table/controller/table_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/game_object.h"
#include "platform/sprite_view.h"
#include "round/player_manager.h"
#include "rules/card_utils.h"
#include "rules/const.h"
#include "rules/player_ids.h"
#include "table/chips/chip_controller.h"
#include "table/chips/roru_money_bet_view_controller.h"
#include "table/effects/razuzo_audio_manager.h"

namespace razuzo {

namespace {
// A chip whose moment lies within this of now leaves now: the game clock is a sum of frame
// deltas and lands on a chip's moment only up to rounding.
constexpr double kDueEpsilon = 1e-9;

// A scene's seconds are floats: 0.1f is 0.1000000015 s, which would end each wait a frame
// late on a clock that lands on 0.1 exactly. They are meant as the decimal written.
double sceneSeconds(float seconds) { return std::nearbyint(static_cast<double>(seconds) * 1e6) / 1e6; }
}  // namespace

void RazuzoChipManager::awake() {
  Instance = selfRef(this);
  ChipSettlementView::Instance = selfRef<ChipSettlementView>(this);
}

std::vector<std::vector<int>> RazuzoChipManager::getListIndexMusty(std::int64_t money) const {
  std::vector<std::vector<int>> result;
  std::vector<int> column;
  std::int64_t rest = money;
  std::size_t made = 0;
  if (rest >= 1) {
    do {
      const int index = Const::getIndexMustyMax(rest);
      if (static_cast<int>(column.size()) > maxChipColum) {
        result.push_back(std::move(column));
        column.clear();
      }
      column.push_back(index);
      rest -= Const::listMoneyMusty[static_cast<std::size_t>(index)];
    } while (rest > 0 && ++made < MAX_CHIPS_PER_STACK);
  }
  result.push_back(std::move(column));
  return result;
}

platform::GameObject* RazuzoChipManager::onCreateAndChip(std::int64_t money, platform::Vec3 posCreate) {
  platform::GameObject& stack = engine().createObject("chipStack");
  for (const std::vector<int>& column : getListIndexMusty(money)) {
    for (const int index : column) {
      // The stack sits at the origin with unit scale, so making the chip inside it keeps
      // every world position it is given.
      platform::GameObject& chip = engine().instantiate(chipPrefab, &stack);
      chip.setLocalScale(scaleChip);
      if (auto* controller = chip.getComponent<ChipController>()) {
        controller->indexView = index;
        controller->ToggleFace();
      }
      chip.setPosition(posCreate);
    }
  }
  processLocalPosChip(stack);
  return &stack;
}

void RazuzoChipManager::processLocalPosChip(platform::GameObject& chipParent) {
  for (std::size_t i = 0; i < chipParent.childCount(); ++i) {
    platform::GameObject& chip = *chipParent.child(i);
    platform::Vec3 position = chip.position();
    position.y += deltaPosChip * static_cast<float>(i);
    chip.setPosition(position);
    if (auto* sprite = chip.getComponent<platform::SpriteView>()) sprite->sortingOrder = static_cast<int>(i);
  }
}

namespace {
std::vector<platform::Ref<platform::GameObject>> chipsOf(platform::GameObject& chipParent) {
  std::vector<platform::Ref<platform::GameObject>> chips;
  chips.reserve(chipParent.childCount());
  for (std::size_t i = 0; i < chipParent.childCount(); ++i) chips.push_back(chipParent.child(i)->ref());
  return chips;
}

void playChipSound() {
  if (RazuzoAudioManager* audio = RazuzoAudioManager::Instance.get()) audio->playSoundOneShot(audio->moveChip);
}
}  // namespace

void RazuzoChipManager::onMoveChip(platform::GameObject& chipParent, platform::Vec3 posDes) {
  startTask(moveListChip(chipsOf(chipParent), posDes), "RazuzoChipManager::moveListChip");
  playChipSound();
}

void RazuzoChipManager::onMoveChipRandomDes(platform::GameObject& chipParent, platform::Vec3 posDes) {
  startTask(moveListChipRandomDes(chipsOf(chipParent), posDes), "RazuzoChipManager::moveListChipRandomDes");
  playChipSound();
}

// The chips leave one step apart on the game clock, counted from the first: each wait ends
// at its chip's own moment, not a step after the frame the last chip left on, so a frame
// longer than the step sends the chips it covers together and a stack takes the same time
// at any frame rate.
// Reset may destroy the chips of a long stack before all of them were sent: a chip that is
// gone is skipped without its step, and the chips still there keep their places in the columns.
platform::Task RazuzoChipManager::moveListChip(std::vector<platform::Ref<platform::GameObject>> listChip,
                                               platform::Vec3 posDes) {
  const double step = sceneSeconds(deltaTimeChip) * (static_cast<int>(listChip.size()) > maxChipColum ? 0.5 : 1.0);
  const double start = engine().clock().gameTime();
  int sent = 0;
  int count = 0;
  int column = 0;
  float x = posDes.x;
  for (const platform::Ref<platform::GameObject>& chip : listChip) {
    if (count > maxChipColum) {
      column += 1;
      x -= static_cast<float>(column);
      count = 0;
    }
    const platform::Vec3 target{x, posDes.y + deltaPosChip * static_cast<float>(count), posDes.z};
    count += 1;
    if (const double wait = start + step * sent - engine().clock().gameTime(); wait > kDueEpsilon) {
      co_await platform::waitGameSeconds(wait);
    }
    platform::GameObject* object = chip.get();
    ChipController* controller = object ? object->getComponent<ChipController>() : nullptr;
    if (!controller) continue;
    controller->moveToDesNotDelta(target, speedChip);
    ++sent;
  }
  if (const double wait = start + step * sent - engine().clock().gameTime(); wait > kDueEpsilon) {
    co_await platform::waitGameSeconds(wait);
  }
}

platform::Task RazuzoChipManager::moveListChipRandomDes(std::vector<platform::Ref<platform::GameObject>> listChip,
                                                        platform::Vec3 posDes) {
  const double step = sceneSeconds(deltaTimeChip) * (static_cast<int>(listChip.size()) > maxChipColum ? 0.5 : 1.0);
  const double start = engine().clock().gameTime();
  int sent = 0;
  for (const platform::Ref<platform::GameObject>& chip : listChip) {
    if (const double wait = start + step * sent - engine().clock().gameTime(); wait > kDueEpsilon) {
      co_await platform::waitGameSeconds(wait);
    }
    platform::GameObject* object = chip.get();
    ChipController* controller = object ? object->getComponent<ChipController>() : nullptr;
    if (!controller) continue;
    controller->moveToDes(posDes);
    ++sent;
  }
  if (const double wait = start + step * sent - engine().clock().gameTime(); wait > kDueEpsilon) {
    co_await platform::waitGameSeconds(wait);
  }
}

void RazuzoChipManager::onDrawMoneyBet(int playerId, std::int64_t moneyBet, platform::Vec3 posCreate,
                                       platform::Vec3 posDes, bool isInsurance) {
  const bool isLeft = CardUtils::getIsLeftMoneyView(playerId);
  // The insurance stands on its own spot below the bet, which stays on its circle: moving
  // the bet aside would take its chips off the printed spot.
  if (isInsurance) posDes.y -= TableSizes::insuranceDrop;
  platform::GameObject& label = makeBetLabel();
  auto* view = label.getComponent<RoruMoneyBetViewController>();
  const platform::Vec3 chipPoint = view ? view->getPosChip(posDes, isLeft) : posDes;
  if (!view) label.setPosition(posDes);

  platform::GameObject* stack = onCreateAndChip(moneyBet, posCreate);
  onMoveChip(*stack, chipPoint);
  listChipTrash.push_back(stack);
  (isInsurance ? mapPlayerChipInsurance : mapPlayerChipBet).emplace(playerId, stack);

  if (view) view->onViewMoneyBet(moneyBet, isLeft);
  auto& labels = isInsurance ? mapPlayerViewInsurance : mapPlayerViewBet;
  if (auto old = labels.find(playerId); old != labels.end()) {
    // The replaced label stays on the table until the round is cleared.
    listChipTrash.push_back(old->second);
    labels.erase(old);
  }
  labels.emplace(playerId, &label);
}

void RazuzoChipManager::onDrawMoneyBetDouble(int playerId, std::int64_t moneyBet, platform::Vec3 posCreate,
                                             platform::Vec3 posDes) {
  platform::GameObject* stack = onCreateAndChip(moneyBet, posCreate);
  if (auto bet = mapPlayerChipBet.find(playerId); bet != mapPlayerChipBet.end()) {
    platform::GameObject* old = bet->second;
    while (old->childCount() > 0) {
      platform::GameObject& chip = *old->child(0);
      chip.setParent(stack, true);
      // The earlier chips land on top of the new ones, so they draw over them.
      if (auto* sprite = chip.getComponent<platform::SpriteView>()) {
        sprite->sortingOrder = static_cast<int>(stack->childCount()) - 1;
      }
    }
    mapPlayerChipBet.erase(bet);
    std::erase(listChipTrash, old);
    engine().destroy(*old);
  }
  onMoveChip(*stack, posDes);
  listChipTrash.push_back(stack);
  mapPlayerChipBet.emplace(playerId, stack);

  const bool isLeft = CardUtils::getIsLeftMoneyView(playerId);
  platform::GameObject& label = makeBetLabel();
  // The doubled amount takes the place of the bet's, beside the chips on the spot.
  if (auto* view = label.getComponent<RoruMoneyBetViewController>()) {
    view->getPosChip(posDes, isLeft);
    view->onViewMoneyBet(moneyBet * 2, isLeft);
  } else {
    label.setPosition(posDes);
  }
  if (auto old = mapPlayerViewBet.find(playerId); old != mapPlayerViewBet.end()) {
    // Gone at once, so it is not kept for Reset either.
    engine().destroy(*old->second);
    mapPlayerViewBet.erase(old);
  }
  mapPlayerViewBet.emplace(playerId, &label);
}

platform::GameObject& RazuzoChipManager::makeBetLabel() {
  platform::GameObject& label = engine().instantiate(txMoneyViewPrefab);
  label.setParent(panelTextMoneyParent, false);
  label.setLocalScale(platform::kOne);
  return label;
}

void RazuzoChipManager::onPayUserWin(int playerId, std::int64_t moneyPayWin) {
  const PlayerManager* seats = PlayerManager::Instance.get();
  if (!seats) return;
  platform::GameObject* stack = onCreateAndChip(moneyPayWin, seats->getPosChipByPlayerId(kDealerId));
  onMoveChipRandomDes(*stack, seats->getPosChipByPlayerId(playerId));
  listChipTrash.push_back(stack);
}

void RazuzoChipManager::onPayUserLose(int playerId, std::int64_t moneyPayLose, bool isInsurance) {
  const PlayerManager* seats = PlayerManager::Instance.get();
  if (!seats) return;
  auto& stacks = isInsurance ? mapPlayerChipInsurance : mapPlayerChipBet;
  if (auto found = stacks.find(playerId); found != stacks.end()) {
    onMoveChipRandomDes(*found->second, seats->getPosChipByPlayerId(kDealerId));
    hideLabel(playerId, isInsurance);
    return;
  }
  platform::GameObject* stack = onCreateAndChip(moneyPayLose, seats->getPosChipByPlayerId(playerId));
  onMoveChipRandomDes(*stack, seats->getPosChipByPlayerId(kDealerId));
  listChipTrash.push_back(stack);
}

void RazuzoChipManager::onPayEndBetChip(int playerId, bool isInsurance) {
  const PlayerManager* seats = PlayerManager::Instance.get();
  if (!seats) return;
  auto& stacks = isInsurance ? mapPlayerChipInsurance : mapPlayerChipBet;
  if (auto found = stacks.find(playerId); found != stacks.end()) {
    onMoveChip(*found->second, seats->getPosPlayerByPlayerId(playerId));
    hideLabel(playerId, isInsurance);
  }
}

void RazuzoChipManager::hideLabel(int playerId, bool isInsurance) {
  // The amount leaves with its chips: it would name a pile no longer there.
  const auto& labels = isInsurance ? mapPlayerViewInsurance : mapPlayerViewBet;
  if (auto found = labels.find(playerId); found != labels.end()) found->second->setActive(false);
}

void RazuzoChipManager::Reset() {
  reducedMotion_.forget();
  mapPlayerChipBet.clear();
  mapPlayerChipInsurance.clear();
  for (platform::GameObject* object : listChipTrash) engine().destroy(*object);
  listChipTrash.clear();
  for (const auto& [playerId, label] : mapPlayerViewBet) engine().destroy(*label);
  for (const auto& [playerId, label] : mapPlayerViewInsurance) engine().destroy(*label);
  mapPlayerViewInsurance.clear();
  mapPlayerViewBet.clear();
}

}  // namespace razuzo
