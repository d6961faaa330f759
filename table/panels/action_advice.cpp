#include "table/panels/action_advice.h"

#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "platform/clock.h"
#include "platform/engine.h"
#include "round/game_states.h"
#include "round/razuzo_manager.h"
#include "rules/basic_chart.h"
#include "rules/money_text.h"
#include "rules/player_ids.h"

namespace razuzo {

namespace {

constexpr platform::Colour kPlain{1.0f, 1.0f, 1.0f, 0.95f};
constexpr platform::Colour kBest{1.0f, 0.84f, 0.25f, 1.0f};
constexpr platform::Colour kPlainCaption{1.0f, 1.0f, 1.0f, 1.0f};
const std::array<const char*, 4> kActionNames{"hit", "stand", "double", "insurance"};

std::optional<double> valueOf(const Advice& advice, int action) {
  switch (action) {
    case 0: return advice.moves.hit;
    case 1: return advice.moves.stand;
    case 2: return advice.moves.doubled;
    case 3: return advice.insurance;
    default: return std::nullopt;
  }
}

int bestAction(const Advice& advice) {
  switch (advice.moves.best) {
    case Move::HIT: return 0;
    case Move::STAND: return 1;
    case Move::DOUBLE: return 2;
  }
  return 1;
}

std::int64_t gold(double perStake, std::int64_t stake) {
  return static_cast<std::int64_t>(std::llround(perStake * static_cast<double>(stake)));
}

}  // namespace

AdviceMode ActionAdvice::mode(platform::Engine& engine) {
  const int stored = engine.settings().getIntKept(KEY_ADVICE, 0);
  return stored == 1 ? AdviceMode::CHART : stored == 2 ? AdviceMode::EXACT : AdviceMode::OFF;
}

void ActionAdvice::setMode(platform::Engine& engine, AdviceMode mode) {
  engine.settings().setInt(KEY_ADVICE, static_cast<int>(mode));
  ++modeChanges;
}

AdviceMode ActionAdvice::storedMode() {
  if (modeReadAt != modeChanges) {
    cachedMode = mode(engine());
    modeReadAt = modeChanges;
  }
  return cachedMode;
}

std::string ActionAdvice::modeText(AdviceMode mode) {
  switch (mode) {
    case AdviceMode::OFF: return "Advice: off";
    case AdviceMode::CHART: return "Advice: chart";
    case AdviceMode::EXACT: return "Advice: exact";
  }
  return "Advice: off";
}

void ActionAdvice::awake() { Instance = selfRef(this); }

void ActionAdvice::onDestroy() {
  // A question still being worked out is waited for: it holds nothing of the scene.
  if (pending.valid()) pending.wait();
}

std::optional<ActionAdvice::Look> ActionAdvice::lookNow() {
  RazuzoManager* round = RazuzoManager::Instance.get();
  if (!round) return std::nullopt;
  // From the deal on, while the seats play: the panel may show before the first action is taken.
  const GameStates state = round->getGameState();
  if (state != GameStates::DEAL_CARDS && state != GameStates::CHECK_CARDS &&
      state != GameStates::PLAYER_DRAW_ONE_MORE_CARD) {
    return std::nullopt;
  }
  const auto user = round->mapUserCards.find(kUserId);
  const auto dealer = round->mapUserCards.find(kDealerId);
  if (user == round->mapUserCards.end() || dealer == round->mapUserCards.end() || !dealer->second[1])
    return std::nullopt;
  Look look;
  look.flags = round->allowedActions(kUserId);
  if (!look.flags[0] && !look.flags[1]) return std::nullopt;
  look.mode = storedMode();
  for (const auto& card : user->second) {
    if (card) look.hand.push_back(*card);
  }
  // The hole card (slot 0) is face down; the up card is the dealer's second.
  look.up = *dealer->second[1];
  for (int id = kFirstBot; id <= kLastBot; ++id) {
    const auto bot = round->mapUserCards.find(id);
    if (bot == round->mapUserCards.end()) continue;
    for (const auto& card : bot->second) {
      if (card) look.seen.push_back(*card);
    }
  }
  const auto bet = round->mapBet.find(kUserId);
  look.stake = bet == round->mapBet.end() ? 0 : bet->second;
  return look;
}

ActionAdvice::Worked ActionAdvice::work(Look look) {
  Worked worked;
  worked.look = look;
  TableView view;
  view.hand = look.hand;
  view.up = look.up;
  view.canDouble = look.flags[2];
  view.insuranceOpen = look.flags[3];
  if (look.mode == AdviceMode::CHART) {
    // The chart knows only the hand and the up card, as a printed chart does.
    HandTally hand;
    for (const Card& card : look.hand) hand.add(pointOf(card));
    if (hand.bust() || hand.blackjack()) return worked;
    const BasicChart::Cell& cell = BasicChart::get().cell(hand, pointOf(look.up));
    if (!cell.known) return worked;
    worked.advice.moves.stand = cell.stand;
    if (!hand.full()) {
      worked.advice.moves.hit = cell.hit;
      if (look.flags[2]) worked.advice.moves.doubled = cell.doubled;
    }
    worked.advice.moves.best = BasicChart::get().move(hand, pointOf(look.up), look.flags[2]);
    if (look.flags[3]) {
      Unseen own = Unseen::fullDeck();
      for (const Card& card : look.hand) own.take(pointOf(card));
      own.take(pointOf(look.up));
      worked.advice.insurance = insuranceValue(own);
    }
    worked.ready = true;
    return worked;
  }
  view.seen = look.seen;
  worked.ready = adviseExact(view, worked.advice).empty();
  return worked;
}

platform::TextLabel* ActionAdvice::captionOf(std::size_t index) const {
  platform::GameObject* button = buttons[index];
  if (!button || button->childCount() == 0) return nullptr;
  return button->child(0)->getComponent<platform::TextLabel>();
}

void ActionAdvice::clear() {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i]) lines[i]->text.clear();
    if (platform::TextLabel* caption = captionOf(i)) caption->colour = kPlainCaption;
  }
  shownValid = false;
}

void ActionAdvice::show(const Worked& worked) {
  shown = worked;
  shownValid = worked.ready;
  if (!worked.ready) {
    clear();
    return;
  }
  const int best = bestAction(worked.advice);
  for (int action = 0; action < 4; ++action) {
    const auto index = static_cast<std::size_t>(action);
    platform::TextLabel* line = lines[index];
    if (!line) continue;
    const std::optional<double> value = worked.look.flags[index] ? valueOf(worked.advice, action) : std::nullopt;
    if (!value) {
      line->text.clear();
      if (platform::TextLabel* caption = captionOf(index)) caption->colour = kPlainCaption;
      continue;
    }
    // The share of the bet alone: a gold figure beside it would not read at 800x600 on a button.
    line->text = fmt::format("{:+.0f} %", *value * 100.0);
    const bool marked = action == best || (action == 3 && *value > 0.0);
    line->colour = marked ? kBest : kPlain;
    if (platform::TextLabel* caption = captionOf(index)) caption->colour = marked ? kBest : kPlainCaption;
  }
}

void ActionAdvice::update() {
  RazuzoManager* round = RazuzoManager::Instance.get();
  const GameStates state = round ? round->getGameState() : GameStates::GAME_START;
  // Before the deal no choice can be made: a new round counts its mistakes afresh.
  if (state == GameStates::GAME_START || state == GameStates::DEALER_BET || state == GameStates::PLAYER_BET) {
    lost = 0;
    mistakes = 0;
    lastMistake.clear();
  }
  if (mistakeLine) {
    const bool showdown = state == GameStates::SHOWDOWN || state == GameStates::GAME_STOP;
    if (showdown && mistakes > 0) {
      mistakeLine->text = mistakes == 1 ? fmt::format("That {} cost {} on average", lastMistake, MoneyText::full(lost))
                                        : fmt::format("{} choices cost {} on average", mistakes, MoneyText::full(lost));
    } else {
      mistakeLine->text.clear();
    }
  }

  takeReady();
  // Switched off, the table pays for nothing more than the switch's read.
  const std::optional<Look> now = storedMode() == AdviceMode::OFF ? std::nullopt : lookNow();
  if (!now || now->mode == AdviceMode::OFF) {
    if (shownValid || (lines[0] && !lines[0]->text.empty())) clear();
    return;
  }
  if (shownValid && shown.look == *now) return;
  // The values of the cards before stay up until those of the cards now are ready (a choice
  // made meanwhile is not judged by them).
  // One question at a time; the newest waits for the one being worked out.
  if (!pending.valid()) {
    pendingLook = *now;
    pending = std::async(std::launch::async, &ActionAdvice::work, *now);
    // On the virtual clock of a headless run no real time passes between frames, so there the
    // answer is waited for: the run stays the same from one machine to the next.
    if (dynamic_cast<platform::ManualTimeSource*>(&engine().timeSource())) {
      pending.wait();
      takeReady();
    }
  }
}

void ActionAdvice::takeReady() {
  if (!pending.valid() || pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  Worked worked = pending.get();
  pendingLook.reset();
  const std::optional<Look> now = lookNow();
  if (now && *now == worked.look) show(worked);
}

void ActionAdvice::onChoice(int action) {
  if (action < 0 || action > 3) return;
  const std::optional<Look> now = lookNow();
  if (!shownValid || !now || !(*now == shown.look)) return;
  const std::optional<double> chosen = valueOf(shown.advice, action);
  if (!chosen) return;
  double cost = 0.0;
  if (action == 3) {
    cost = -*chosen;  // insurance is a side bet: a loss on average is its whole cost
  } else {
    cost = shown.advice.moves.bestValue() - *chosen;
  }
  const std::int64_t goldCost = gold(cost, shown.look.stake);
  if (cost <= 1e-9 || goldCost <= 0) return;
  lost += goldCost;
  ++mistakes;
  lastMistake = kActionNames[static_cast<std::size_t>(action)];
  if (RazuzoManager* round = RazuzoManager::Instance.get()) round->journal().onMistake(goldCost);
}

}  // namespace razuzo
