/*
 * Fills a lobby popup with figures worked out from the ledger and writes that ledger to a CSV
 * file. buildStatisticsPanel makes the parts once and leaves the panel hidden; its buttons then
 * call onShow, onHide and onClickExport. Showing and exporting both draw on one list of entries
 * held for the whole process, brought up to date from the store at each call. The figures are
 * taken when the panel is shown and do not follow the ledger while it stays open. update works
 * apart from that and keeps the lobby's button in its corner.
 */
#include "shell/statistics_panel.h"

#include <filesystem>

#include <fmt/format.h>

#include "content/art.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/settings_store.h"
#include "round/ledger_csv.h"
#include "round/ledger_entries.h"
#include "round/ledger_statistics.h"
#include "rules/money_text.h"
#include "shell/lobby_key_map.h"
#include "shell/lobby_layout.h"
#include "shell/panel_key_map.h"
#include "shell/scene_parts.h"
#include "table/controller/table_layout.h"

namespace razuzo {

namespace {

using platform::Vec2;
using platform::Vec3;

constexpr Vec2 kPanel{25.0f, 17.0f};
constexpr Vec2 kButton{4.2f, 1.3f};
constexpr Vec2 kChart{23.0f, 5.6f};
constexpr Vec2 kExportButton{5.0f, 1.2f};
// Must match the number of lines that lines() returns: a line beyond the labels is not shown, and
// a label beyond the lines stays empty.
constexpr int kLines = 7;
constexpr float kLineStep = 0.6f;
constexpr float kColumnX = 6.0f;
constexpr std::size_t kMostPoints = 200;

// The sign is written apart from the amount, so the money text gets the gold without its minus;
// zero reads as a gain, with "+".
std::string signedGold(std::int64_t gold) { return (gold < 0 ? "-" : "+") + MoneyText::full(gold < 0 ? -gold : gold); }

std::string percent(double share) { return fmt::format("{:.2f} %", share * 100.0); }

// The ledger read so far, kept across visits to the lobby: each showing reads only the
// entries written since, so a long ledger is parsed once.
const std::vector<LedgerEntry>& ledgerSoFar(platform::SettingsStore& store) {
  // Both statics outlive the panel. Callers get a reference to the list itself, so the next call
  // may lengthen or clear what they hold.
  static const platform::SettingsStore* readFrom = nullptr;
  static std::vector<LedgerEntry> entries;
  // Another store, or one whose ledger is shorter than what was read: read it afresh.
  const std::optional<platform::LedgerRow> last = store.lastLedgerRow();
  // An empty ledger also clears the list. With entries read up to id 40 and a store that ends at
  // 12, everything is dropped and read again from 0.
  if (readFrom != &store || !last || (!entries.empty() && last->id < entries.back().id)) {
    readFrom = &store;
    entries.clear();
  }
  // The last entry's id marks how far the reading got, so the list has to stay in rising id order.
  std::vector<LedgerEntry> added = readLedger(store, entries.empty() ? 0 : entries.back().id);
  entries.insert(entries.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
  return entries;
}

}  // namespace

// The order is the order on screen: entry i goes into label i of a column. Without advice seen,
// the last line says so rather than showing a count of zero, which would look like faultless play.
std::vector<std::string> StatisticsPanel::lines(const LedgerStatistics& s) {
  std::vector<std::string> out = {
      fmt::format("{} rounds: {} won, {} lost, {} drawn", s.rounds, s.wins, s.losses, s.draws),
      fmt::format("Blackjacks {} · busts {}", s.blackjacks, s.busts),
      fmt::format("Doubles {} · insurances {}", s.doubles, s.insurances),
      "Net gold " + signedGold(s.net),
      "Biggest win " + MoneyText::full(s.biggestWin) + " · loss " + MoneyText::full(s.biggestLoss),
      fmt::format("Longest runs: {} won · {} lost", s.longestWinningRun, s.longestLosingRun),
      s.adviceSeen ? fmt::format("Mistakes {} · cost {}", s.mistakes, MoneyText::full(s.mistakeCost))
                   : std::string("Mistakes: none counted (advice off)"),
  };
  return out;
}

// The values travel inside the sprite's name, oldest first and split by commas. No golds give the
// bare prefix, the name the chart is built with.
std::string StatisticsPanel::chartName(const std::vector<std::int64_t>& gold) {
  // Many rounds are drawn as groups of rounds, each by its last gold, so the name stays short.
  const std::size_t group = gold.size() <= kMostPoints ? 1 : (gold.size() + kMostPoints - 1) / kMostPoints;
  std::string name = "chart/gold/1/";
  // With 450 golds the group is (450 + 199) / 200 = 3, which gives 150 points. With 201 it is 2,
  // which gives 101 points.
  for (std::size_t i = 0; i < gold.size(); i += group) {
    // The last group may be short: of 201 golds it starts at index 200 and would end at 201, so it
    // is held to 200.
    const std::size_t last = std::min(gold.size() - 1, i + group - 1);
    if (i > 0) name += ',';
    name += std::to_string(gold[last]);
  }
  return name;
}

StatisticsPanel& buildStatisticsPanel(platform::GameObject& canvas, platform::GameObject& popups) {
  platform::Engine& engine = canvas.engine();
  platform::GameObject& panel = place(engine, popups, "panel_statistics", {});
  // On the canvas, which stays active: the panel's own object is hidden most of the time.
  auto& stats = canvas.addComponent<StatisticsPanel>();
  stats.panel = &panel;
  // The button callbacks keep this reference and test it before use, so a press does nothing once
  // the component is gone.
  const auto ref = stats.selfRef(&stats);
  auto& open =
      addButton(engine, canvas, "bt_statistics", {}, content::sprite(content::Art::ButtonWide), kButton, [ref] {
        if (ref) ref->onShow();
      });
  addText(engine, open.gameObject(), "tx_statistics", {}, "Statistics", 0.5f, {kButton.x - 0.4f, 0.7f});
  stats.button = &open.gameObject();

  // Over the whole screen, so nothing under the panel takes a press.
  addImage(place(engine, panel, "dim", {}), content::sprite(content::Art::PanelDim), {80.0f, 40.0f}).raycastTarget =
      true;
  addImage(panel, content::sprite(content::Art::PanelSetting), kPanel).raycastTarget = true;
  addText(engine, panel, "tx_title", {0.0f, kPanel.y * 0.5f - 0.95f, 0.0f}, "Statistics", 0.62f, {8.0f, 0.8f});
  for (int column = 0; column < 2; ++column) {
    const float x = column == 0 ? -kColumnX : kColumnX;
    addText(engine, panel, column == 0 ? "tx_session" : "tx_all_time", {x, 5.3f, 0.0f},
            column == 0 ? "This session" : "All time", 0.5f, {11.0f, 0.6f})
        .colour = {1.0f, 0.84f, 0.3f, 1.0f};
    // Labels are added from the top down and start empty; onShow fills them by index.
    for (int line = 0; line < kLines; ++line) {
      auto& text = addText(engine, panel, fmt::format("tx_{}_{}", column, line),
                           {x, 4.6f - kLineStep * static_cast<float>(line), 0.0f}, "", 0.4f, {11.4f, 0.55f});
      (column == 0 ? stats.listSession : stats.listAllTime).push_back(&text);
    }
  }
  stats.tx_rates = &addText(engine, panel, "tx_rates", {0.0f, 0.15f, 0.0f}, "", 0.4f, {23.0f, 1.1f});
  stats.tx_rates->wrap = true;
  stats.img_chart =
      &addImage(place(engine, panel, "img_chart", {0.0f, -3.3f, 0.0f}), platform::Sprite{"chart/gold/1/"}, kChart);
  auto& exportButton = addButton(engine, panel, "bt_export", {-3.0f, -7.25f, 0.0f},
                                 content::sprite(content::Art::ButtonWide), kExportButton, [ref] {
                                   if (ref) ref->onClickExport();
                                 });
  addText(engine, exportButton.gameObject(), "tx_export", {}, "Export CSV", 0.46f, {4.6f, 0.7f});
  addPanelKeyCap(exportButton.gameObject(), kExportButton, PanelKeys::EXPORT);
  stats.tx_status = &addText(engine, panel, "tx_status", {6.2f, -7.25f, 0.0f}, "", 0.4f, {11.5f, 1.0f});
  stats.tx_status->wrap = true;
  auto& close = addButton(engine, panel, "close", {kPanel.x * 0.5f - 0.8f, kPanel.y * 0.5f - 0.75f, 0.0f},
                          content::sprite(content::Art::ButtonClose), TableSizes::closeButton, [ref] {
                            if (ref) ref->onHide();
                          });
  // Escape closes it, as the settings panel's cross; its cap under the cross says so.
  platform::GameObject& cap =
      place(engine, close.gameObject(), "hint",
            {0.0f, -TableSizes::closeButton.y * 0.5f - LobbySizes::hintBox.y * 0.5f - 0.04f, 0.0f});
  addImage(cap, content::sprite(content::Art::KeyCap), LobbySizes::hintBox);
  addText(engine, cap, "tx_hint", {}, LobbyKeys::hint(LobbyKeys::SETTINGS), LobbySizes::hintTextSize,
          {LobbySizes::hintBox.x - 0.1f, LobbySizes::hintBox.y - 0.04f}, 0.0f)
      .colour = {0.12f, 0.12f, 0.14f, 1.0f};
  // Hidden only once all its parts are made; onShow makes it active again.
  panel.setActive(false);
  return stats;
}

bool StatisticsPanel::isShown() const { return panel && panel->activeSelf(); }

// Every text and the chart are set before the panel becomes active, so it does not appear with the
// figures of an earlier visit.
void StatisticsPanel::onShow() {
  if (!panel) return;
  const std::vector<LedgerEntry>& entries = ledgerSoFar(engine().settings());
  const LedgerStatistics all = LedgerStatistics::of(entries);
  // The same entries counted from the session's start, so both columns come from one reading of
  // the ledger.
  const LedgerStatistics session = LedgerStatistics::of(entries, LedgerStatistics::sessionStart);
  const std::vector<std::string> sessionLines = lines(session);
  const std::vector<std::string> allLines = lines(all);
  for (std::size_t i = 0; i < listSession.size() && i < sessionLines.size(); ++i)
    listSession[i]->text = sessionLines[i];
  for (std::size_t i = 0; i < listAllTime.size() && i < allLines.size(); ++i) listAllTime[i]->text = allLines[i];
  if (tx_rates) {
    // The dealer's and the player's blackjack rates are held against the same expected figure. The
    // rates are shares of one, which percent() turns into hundredths: 0.05 reads "5.00 %".
    tx_rates->text = fmt::format(
        "Over {} dealt rounds: dealer blackjack {} (one fair deck: {}) · dealer bust {} (about {:.0f} %) · "
        "your blackjacks {} of hands (expected {})",
        all.dealtRounds, percent(all.dealerBlackjackRate()), percent(LedgerStatistics::EXPECTED_BLACKJACK),
        percent(all.dealerBustRate()), LedgerStatistics::EXPECTED_DEALER_BUST * 100.0, percent(all.blackjackRate()),
        percent(LedgerStatistics::EXPECTED_BLACKJACK));
  }
  if (img_chart) img_chart->sprite = {chartName(all.goldAfterRound)};
  // Also replaces the message an earlier export left here.
  if (tx_status) tx_status->text = "Gold after each round, all time";
  panel->setActive(true);
}

void StatisticsPanel::onHide() {
  if (panel) panel->setActive(false);
}

// Takes in entries written since the panel was shown, so the file can hold more than the figures
// on screen. Without a folder set it goes to the system's temporary one.
void StatisticsPanel::onClickExport() {
  const std::string folder = exportFolder.empty() ? std::filesystem::temp_directory_path().string() : exportFolder;
  const std::string path = (std::filesystem::path(folder) / CSV_NAME).string();
  const std::string failure = writeLedgerCsv(path, ledgerSoFar(engine().settings()));
  // An empty result means the file was written; otherwise the result is itself the message to
  // show.
  if (tx_status) tx_status->text = failure.empty() ? "Written to " + path : failure;
}

void StatisticsPanel::update() {
  const int size[2] = {engine().screenWidth(), engine().screenHeight()};
  // The remembered size starts at 0 by 0, so the first real screen size places the button. While
  // there is no button the size is not noted, and one set later is still placed.
  if (!button || (size[0] == placedFor_[0] && size[1] == placedFor_[1])) return;
  placedFor_[0] = size[0];
  placedFor_[1] = size[1];
  // The bottom left corner, clear of the play button.
  const float halfWidth = platform::Camera(size[0], size[1]).aspect() * 10.0f;
  // The view reaches 10 units up and down from its middle. At an aspect of 1.6 the half width is
  // 16, so x is -16 + 2.1 + 0.7 = -13.2, which leaves 0.7 between the button and the left edge.
  button->setPosition({-halfWidth + kButton.x * 0.5f + 0.7f, -8.9f, 0.0f});
}

}  // namespace razuzo
