/*
 * Builds two notes on the table's label canvas and keeps them current each frame. buildFeltNotes
 * makes the objects and hands their pointers to a FeltNotes component, whose update() first moves
 * both notes if the screen size changed, then shows or hides the seal by the state of the round's
 * shuffle. The seal's texts are rewritten only when the commitment or the end of the hands
 * changes, and the last secret is carried over into the next round.
 */
#include "shell/felt_notes.h"

#include "content/art.h"
#include "content/art_catalogue.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "round/razuzo_manager.h"
#include "shell/scene_parts.h"
#include "table/controller/table_layout.h"

namespace razuzo {

namespace {

// Lines of 0.42 read at 800x600 (12 px); a secret too long for one line takes two.
constexpr platform::Vec2 kRulesCard{7.0f, 2.2f};
constexpr platform::Vec2 kSeal{6.2f, 1.9f};
constexpr float kNoteTextSize = 0.42f;
// From the corners of the screen, in world units, clear of the seats and the settings button.
constexpr float kRulesTop = 0.45f;
constexpr float kSealBottom = 0.3f;
constexpr const char* kRulesLines[] = {"1 deck · dealer stands on 17", "blackjack pays 3 to 2",
                                       "insurance pays 2 to 1 · no split"};

}  // namespace

void buildFeltNotes(platform::GameObject& labels) {
  platform::Engine& engine = labels.engine();
  auto& notes = labels.addComponent<FeltNotes>();
  platform::GameObject& rules = place(engine, labels, "rules_card", {});
  auto& card = addImage(rules, content::sprite(content::Art::PanelPoint), kRulesCard);
  card.colour = {1.0f, 1.0f, 1.0f, 0.75f};
  // Three lines centred at 0.6, 0 and -0.6, each in a box 0.55 high, so they fit the card's 2.2
  // without touching.
  for (int line = 0; line < 3; ++line) {
    auto& text = addText(engine, rules, "tx_rule_" + std::to_string(line), {0.0f, 0.6f - 0.6f * line, 0.0f},
                         kRulesLines[line], kNoteTextSize, {kRulesCard.x - 0.4f, 0.55f}, 0.0f);
    text.colour = {1.0f, 1.0f, 1.0f, 0.92f};
  }
  notes.rulesCard = &rules;

  platform::GameObject& seal = place(engine, labels, "shuffle_seal", {});
  auto& back = addImage(seal, content::sprite(content::Art::PanelPoint), kSeal);
  back.colour = {1.0f, 1.0f, 1.0f, 0.75f};
  notes.tx_seal =
      &addText(engine, seal, "tx_seal", {0.0f, 0.55f, 0.0f}, "", kNoteTextSize, {kSeal.x - 0.4f, 0.55f}, 0.0f);
  notes.tx_secret =
      &addText(engine, seal, "tx_secret", {0.0f, -0.25f, 0.0f}, "", kNoteTextSize, {kSeal.x - 0.4f, 1.0f}, 0.0f);
  notes.tx_secret->wrap = true;
  notes.tx_secret->colour = {1.0f, 0.9f, 0.6f, 0.95f};
  notes.seal = &seal;
  // Run once by hand so that the notes are in place, and the seal hidden or filled, without
  // waiting for the next frame's update.
  notes.update();
}

void FeltNotes::place() {
  const int size[2] = {engine().screenWidth(), engine().screenHeight()};
  // The kept size starts as 0 by 0, so the first call with a real screen lays the notes out; later
  // calls do so only after a resize.
  if (size[0] == placedFor_[0] && size[1] == placedFor_[1]) return;
  placedFor_[0] = size[0];
  placedFor_[1] = size[1];
  const platform::Camera camera(size[0], size[1]);
  const float halfWidth = TableLayout::forAspect(camera.aspect()).halfWidth;
  const float halfHeight = 10.0f;
  if (rulesCard) {
    // The position is the card's centre, hence the half sizes: 10 - 1.1 - 0.45 puts it at y 8.45
    // and its top edge at 9.55. The seal's centre likewise comes to -8.75, its bottom edge to
    // -9.7.
    rulesCard->setPosition(
        {-halfWidth + kRulesCard.x * 0.5f + 0.3f, halfHeight - kRulesCard.y * 0.5f - kRulesTop, 0.0f});
  }
  if (seal) seal->setPosition({-halfWidth + kSeal.x * 0.5f + 0.3f, -halfHeight + kSeal.y * 0.5f + kSealBottom, 0.0f});
}

void FeltNotes::update() {
  place();
  const RazuzoManager* round = RazuzoManager::Instance.get();
  const bool open = round && round->roundShuffle().isOpen();
  if (seal) seal->setActive(open);
  // With no round manager, open is false, so past this point round is not null.
  if (!open) return;
  const RoundShuffle& shuffle = round->roundShuffle();
  // The secret gives away every card still in the deck: it is shown once the hands are played.
  const GameStates state = round->getGameState();
  const bool over = shuffle.revealed() && (state == GameStates::SHOWDOWN || state == GameStates::GAME_STOP);
  // The texts follow from the round's seal and whether it is over: made again only when
  // either changes.
  if (written_ && over == writtenOver_ && shuffle.commitment() == writtenSeal_) return;
  written_ = true;
  writtenOver_ = over;
  writtenSeal_ = shuffle.commitment();
  if (tx_seal) tx_seal->text = "Deck sealed " + FairShuffle::shortText(shuffle.commitment());
  // Kept after the round ends: when the next deck is sealed, its own secret must stay hidden, and
  // the text below falls back to this one. It is empty until a first round has been played out.
  if (over) lastSecret_ = FairShuffle::shortText(shuffle.secretText());
  if (tx_secret) {
    tx_secret->text = over                  ? "Secret " + lastSecret_ + " · razuzo verify"
                      : lastSecret_.empty() ? "Its secret is shown after the round"
                                            : "Last round's secret " + lastSecret_;
  }
}

}  // namespace razuzo
