#pragma once
// The lobby's statistics: this run's and all time's figures from the gold ledger, the rates
// a doubting player can hold against one fair deck's, a chart of the gold over the rounds,
// and the ledger written out as CSV for a spreadsheet.

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/image_element.h"
#include "platform/text_label.h"

namespace razuzo {

struct LedgerStatistics;

class StatisticsPanel : public platform::Component {
 public:
  // Where the CSV goes: the data folder, which the session sets.
  static inline std::string exportFolder;
  static constexpr const char* CSV_NAME = "razuzo-ledger.csv";

  platform::GameObject* panel = nullptr;
  platform::GameObject* button = nullptr;         // the lobby's button that opens it
  std::vector<platform::TextLabel*> listSession;  // one label a line
  std::vector<platform::TextLabel*> listAllTime;
  platform::TextLabel* tx_rates = nullptr;
  platform::TextLabel* tx_status = nullptr;
  platform::ImageElement* img_chart = nullptr;

  StatisticsPanel() { receiveUpdates(); }
  void onShow();
  void onHide();
  bool isShown() const;
  void onClickExport();
  void update() override;

  // The lines of one column, as the panel shows them.
  static std::vector<std::string> lines(const LedgerStatistics& stats);
  // The chart's sprite name for these golds after each round (at most 200 points).
  static std::string chartName(const std::vector<std::int64_t>& gold);

 private:
  int placedFor_[2] = {0, 0};
};

// The button on the lobby's canvas and the panel on its popups.
StatisticsPanel& buildStatisticsPanel(platform::GameObject& canvas, platform::GameObject& popups);

}  // namespace razuzo
