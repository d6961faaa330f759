#pragma once
// The gold ledger as CSV for a spreadsheet: one row per entry, with a header row.

#include <string>
#include <vector>

#include "round/ledger_entries.h"

namespace razuzo {

// entry,kind,time,gold_before,gold_after,stake,cards,dealer_cards,result
std::string ledgerCsv(const std::vector<LedgerEntry>& entries);
// A text as a CSV field: quoted (with its quotes doubled) when it holds a comma, a quote, a
// line break or space at either end.
std::string csvField(const std::string& text);
// Writes the file whole or says why not (empty when written).
std::string writeLedgerCsv(const std::string& path, const std::vector<LedgerEntry>& entries);

}  // namespace razuzo
