#pragma once

#include <optional>

namespace razuzo {

// How the advertising of a run behaves: from the command line (--ads-fill, --no-ads).
struct AdSettings {
  // The share of ad requests (0 to 1) that fail to load, so that the refusals can be seen.
  double failShare = 0.0;
  // No banner and no interstitial; free gold still pays through the rewarded video.
  bool off = false;
  // Unattended runs (headless, autoplay): an interstitial, and a video watched to its end,
  // close by themselves after this many seconds of real time.
  std::optional<double> autoCloseSeconds;
};

}  // namespace razuzo
