#pragma once
// The commands that read the gold ledger and stop: razuzo verify, --export-csv, --statistics.

#include <iosfwd>
#include <optional>

#include "app/app_options.h"

namespace razuzo {

// The exit status when one of these was asked for, nothing otherwise. verify: 0 when every
// round was dealt as committed, 1 when one was not, 2 when the ledger could not be read.
std::optional<int> runLedgerCommand(const AppOptions& options, std::ostream& out, std::ostream& err);

}  // namespace razuzo
