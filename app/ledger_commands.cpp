/*
 * Reads one ledger a single time, then runs whichever reports were asked for on the same entries,
 * in a fixed order: verification, statistics, CSV export. An empty optional means none was asked
 * for, so the caller carries on.
 */
#include "app/ledger_commands.h"

#include <ostream>

#include "app/game_session.h"
#include "round/ledger_csv.h"
#include "round/ledger_statistics.h"
#include "round/ledger_verify.h"

namespace razuzo {

std::optional<int> runLedgerCommand(const AppOptions& options, std::ostream& out, std::ostream& err) {
  if (!options.verify && options.exportCsv.empty() && !options.statistics) return std::nullopt;
  const std::string dataDir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
  // A ledger named for verify also feeds the statistics and the export, since all three share this
  // one read.
  const std::string source = options.verify && !options.verifyLedger.empty() ? options.verifyLedger : dataDir;
  const LedgerFile ledger = readLedgerFile(source);
  if (!ledger.failure.empty()) {
    err << "razuzo: " << ledger.failure << "\n";
    return 2;
  }
  int status = 0;
  if (options.verify) {
    const LedgerVerification verification = LedgerVerification::of(ledger.entries);
    for (const RoundCheck& round : verification.rounds) out << round.line() << "\n";
    out << verification.summary() << "\n";
    // A failing round does not stop the run: statistics and export still follow, and a failed
    // export turns this 1 into 2.
    if (verification.failing() > 0) status = 1;
  }
  if (options.statistics) out << LedgerStatistics::of(ledger.entries).text("all time");
  if (!options.exportCsv.empty()) {
    if (const std::string failure = writeLedgerCsv(options.exportCsv, ledger.entries); !failure.empty()) {
      err << "razuzo: " << failure << "\n";
      return 2;
    }
    out << "ledger: " << ledger.entries.size() << " entries written to " << options.exportCsv << "\n";
  }
  return status;
}

}  // namespace razuzo
