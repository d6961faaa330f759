// The program started on a data folder holding what the game never writes: it plays the
// round (or, given the folder, refuses in one line what it cannot open), explains itself in
// one log line, and destroys nothing it could not read.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/sqlite_settings_store.h"
#include "tests/app/program_run.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using razuzo::testing::ProgramConditions;
using razuzo::testing::ProgramRun;
using razuzo::testing::runProgram;
using Json = nlohmann::json;

namespace {

// A record the game can read. Its numbers are stored as strings, and the 4321 gold comes back as
// the expected first money_start in the ledger.
const std::string kRecord = R"({"user_name":"Lan","player_id":"0","money":"4321","avatar":"3"})";

// How the program begins the line that says it cannot open the settings file.
std::string unopenableLine(const std::string& settings) { return "cannot open the stored settings " + settings + " ("; }

// Gives nothing for a file that cannot be opened and an empty string for an empty one, so a
// comparison before and after a run also notices a file that appeared or vanished.
std::optional<std::string> bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A missing file gives no lines, so a log that was never written counts as zero explanations.
std::vector<std::string> linesOf(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A value as SQLite holds it: its type, and its bytes (a number's as text).
struct Held {
  std::string type;
  std::string bytes;
  // Type and bytes must both match: the text 700 and the integer 700 have equal bytes but are
  // different values.
  friend bool operator==(const Held&, const Held&) = default;
};

// A type of its own, because text and blob both arrive as std::string and the variant could not
// tell them apart.
struct Blob {
  std::string bytes;
};
using Raw = std::variant<std::string, std::int64_t, double, Blob>;

// Reads and writes the settings file through SQLite directly, so that a test can store values the
// game itself would not and see exactly what a run left. It owns the connection and closes it when
// it goes out of scope; copying is off because two copies would close it twice.
class Database {
 public:
  explicit Database(const fs::path& file) { sqlite3_open(file.c_str(), &db_); }
  ~Database() { sqlite3_close(db_); }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void put(const std::string& key, const Raw& value) {
    sqlite3_stmt* write = nullptr;
    sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)", -1, &write, nullptr);
    sqlite3_bind_text(write, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (const auto* text = std::get_if<std::string>(&value)) {
      // The bytes are bound with their length and are not checked as UTF-8, so a Latin-1 name goes
      // in unchanged.
      sqlite3_bind_text(write, 2, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
    } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
      sqlite3_bind_int64(write, 2, *number);
    } else if (const auto* real = std::get_if<double>(&value)) {
      sqlite3_bind_double(write, 2, *real);
    } else {
      const std::string& bytes = std::get<Blob>(value).bytes;
      sqlite3_bind_blob(write, 2, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    EXPECT_EQ(sqlite3_step(write), SQLITE_DONE) << sqlite3_errmsg(db_);
    sqlite3_finalize(write);
  }

  // Every key that starts with the prefix, with what it holds.
  std::vector<std::pair<std::string, Held>> keysFrom(const std::string& prefix) {
    std::vector<std::pair<std::string, Held>> found;
    sqlite3_stmt* query = nullptr;
    // typeof looks at the stored value before the cast, while the cast to a blob turns a number
    // into its text: the integer 4321 comes back as type integer with the bytes 4321.
    sqlite3_prepare_v2(db_, "SELECT key, typeof(value), CAST(value AS BLOB) FROM settings ORDER BY key", -1, &query,
                       nullptr);
    while (sqlite3_step(query) == SQLITE_ROW) {
      std::string key = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
      if (key.rfind(prefix, 0) != 0) continue;
      // SQLite returns a null pointer for a blob of no length, which must not reach the string
      // constructor; it becomes an empty string below.
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(query, 2));
      Held held{reinterpret_cast<const char*>(sqlite3_column_text(query, 1)),
                bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(query, 2))) : ""};
      found.emplace_back(std::move(key), std::move(held));
    }
    sqlite3_finalize(query);
    return found;
  }
  std::optional<Held> held(const std::string& key) {
    // The prefix search for player.0 also finds player.0.unreadable, so the full name is compared
    // before a value is returned.
    for (auto& [name, value] : keysFrom(key)) {
      if (name == key) return value;
    }
    return std::nullopt;
  }
  std::optional<std::int64_t> firstLedgerStart() {
    sqlite3_stmt* query = nullptr;
    // The row with the lowest id is the first one written. Where makeSettings added no rows it
    // comes from the run itself, and its starting money shows what the game read from the record.
    sqlite3_prepare_v2(db_, "SELECT money_start FROM ledger ORDER BY id LIMIT 1", -1, &query, nullptr);
    std::optional<std::int64_t> start;
    if (sqlite3_step(query) == SQLITE_ROW) start = sqlite3_column_int64(query, 0);
    sqlite3_finalize(query);
    return start;
  }

 private:
  sqlite3* db_ = nullptr;
};

// A settings file as the game makes it, then the given values written over by hand.
void makeSettings(const fs::path& data, const std::vector<std::pair<std::string, Raw>>& values, int ledgerRows = 0) {
  {
    // The inner block ends the store's life before Database opens the same file to write over its
    // values.
    platform::Log log;
    platform::SqliteSettingsStore store((data / "settings.db").string(), log);
    for (int i = 0; i < ledgerRows; ++i) {
      // Each row carries 1000 bytes of filler, so 40 rows make the file at least 40,000 bytes
      // long, enough to cut or blank a part and leave the rest.
      store.commit({{}, platform::LedgerRow{0, 4321, 4321, std::string(1000, 'r')}});
    }
  }
  Database db(data / "settings.db");
  for (const auto& [key, value] : values) db.put(key, value);
}

// Refused means exit status 2 and no round played. Plays means a normal round with the given
// folder. PlaysInMemory means a round is played although the file cannot be opened, with the
// reason on stderr and the file left as it was.
enum class Outcome { Refused, Plays, PlaysInMemory };

using Kept = std::function<void(const fs::path& data, const fs::path& roundLog)>;

// One row of the table the test walks through: how to spoil the folder, what the program should do
// then, and what must remain.
struct BadInput {
  std::string name;
  // Runs once on an existing, empty data folder, before the file's bytes are noted for the later
  // comparison.
  std::function<void(const fs::path& data)> prepare;
  Outcome outcome;
  // The log lines that hold `subject` are counted: one explains the bad input, and holds
  // `because` too; none for a value the game takes as it is.
  std::string subject;
  // An empty text is found in any line, so leaving it empty checks only the number of lines.
  std::string because;
  int explanations = 1;
  // What must still be there after the run; a refused file is compared byte for byte anyway.
  Kept kept = nullptr;
  bool asNobody = false;  // run as nobody when the test runs as root, who may write any file
};

// The unreadable record is kept, byte for byte, under a key of its own, and a readable one
// takes its place.
Kept keptAside(const std::string& original) {
  // original is captured by value because the check runs long after keptAside has returned.
  return [original](const fs::path& data, const fs::path&) {
    Database db(data / "settings.db");
    // Only the beginning of the key is matched, so the check holds whatever follows it; a second
    // copy under another ending would make the size 2 and fail.
    const auto aside = db.keysFrom("player.0.unreadable");
    ASSERT_EQ(aside.size(), 1u) << "the unreadable record is kept once";
    EXPECT_EQ(aside[0].second.bytes, original);
    const std::optional<Held> record = db.held("player.0");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->type, "text");
    // With exceptions off, text that is not JSON gives a discarded value, which is no object, so
    // the test reports a failure instead of throwing.
    EXPECT_TRUE(Json::parse(record->bytes, nullptr, false).is_object()) << record->bytes;
  };
}

// A minimum bet is never rewritten: one the game cannot use is left for its owner to see.
Kept leftAsItWas(const Held& before) {
  return [before](const fs::path& data, const fs::path&) {
    Database db(data / "settings.db");
    // A key that has vanished fails here too, since an empty optional never equals a value.
    EXPECT_EQ(db.held("key_money_req"), before);
  };
}

// One the game can use is used at its full width.
Kept betAtFullWidth(std::int64_t bet) {
  return [bet](const fs::path& data, const fs::path& roundLog) {
    // The stored bet must also be unchanged, so the check for unusable bets is used again with the
    // integer type.
    leftAsItWas({"integer", std::to_string(bet)})(data, roundLog);
    bool seen = false;
    for (const std::string& line : linesOf(roundLog)) {
      const Json entry = Json::parse(line, nullptr, false);
      // Lines that are no JSON object or have no moneyReq are passed over; seen makes sure that at
      // least one line was compared, or an empty history would pass.
      if (!entry.is_object() || !entry.contains("moneyReq")) continue;
      EXPECT_EQ(entry["moneyReq"], bet);
      seen = true;
    }
    EXPECT_TRUE(seen) << "no round in the hand history";
  };
}

std::string recordWith(const std::string& name, const std::string& money) {
  // The values are pasted in without escaping. That lets raw bytes through to the record, but a
  // quote or a backslash in them would break the JSON.
  return R"({"user_name":")" + name + R"(","player_id":"0","money":")" + money + R"(","avatar":"3"})";
}

std::vector<BadInput> badInputs() {
  const std::string unopenable = "cannot open the stored settings";
  std::vector<BadInput> inputs{
      {"a database cut short",
       [](const fs::path& data) {
         makeSettings(data, {{"player.0", kRecord}}, 40);
         // The first half stays, with the database header in it, so the file still looks like a
         // database but lacks pages it should have.
         fs::resize_file(data / "settings.db", fs::file_size(data / "settings.db") / 2);
       },
       Outcome::Refused, unopenable, "(database disk image is malformed)"},
      {"a database with a page of zeros in it",
       [](const fs::path& data) {
         makeSettings(data, {{"player.0", kRecord}}, 40);
         // The second page is the settings table's: the whole file is there, its records are not.
         std::fstream file(data / "settings.db", std::ios::binary | std::ios::in | std::ios::out);
         // SQLite counts pages from 1, so with pages of 4096 bytes the second begins at offset
         // 4096. Opening for both reading and writing keeps the rest of the file, which a plain
         // output stream would empty.
         file.seekp(4096);
         file << std::string(4096, '\0');
       },
       Outcome::Refused, unopenable, "(damaged: "},
      {"random bytes",
       [](const fs::path& data) {
         std::string noise(20000, '\0');
         std::uint32_t state = 12345;
         // The state wraps at 32 bits and its top byte is taken, so the noise is the same in each
         // run: 12345 becomes 87628868, whose top byte is 5. A database starts with the letter S,
         // so this cannot pass for one.
         for (char& c : noise) c = static_cast<char>((state = state * 1664525u + 1013904223u) >> 24);
         std::ofstream(data / "settings.db", std::ios::binary) << noise;
       },
       Outcome::Refused, unopenable, "(file is not a database)"},
      {"a folder named settings.db",
       [](const fs::path& data) {
         fs::create_directory(data / "settings.db");
         // The file inside shows whether the folder was removed or replaced: its content must
         // still be there after the run.
         std::ofstream(data / "settings.db" / "note.txt") << "mine";
       },
       Outcome::Refused, unopenable, "(a folder stands in its place)", 1,
       [](const fs::path& data, const fs::path&) { EXPECT_EQ(bytesOf(data / "settings.db" / "note.txt"), "mine"); }},
      {"a read-only settings.db",
       [](const fs::path& data) {
         // The settings have to be written first, as the next step takes away the right to write
         // them.
         makeSettings(data, {{"player.0", kRecord}});
         fs::permissions(data / "settings.db", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         // Nobody, who runs it when the test runs as root, may write the folder, not the file.
         fs::permissions(data, fs::perms::all);
         // Others need to read and pass through the parent as well, or nobody could not reach the
         // data folder and the run would fail for a different reason.
         fs::permissions(data.parent_path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                 fs::perms::others_read | fs::perms::others_exec);
       },
       Outcome::Refused,
       unopenable,
       "(the file is read-only)",
       1,
       {},
       true},
      {"random bytes in the platform's own folder, no folder given",
       [](const fs::path& data) { std::ofstream(data / "settings.db", std::ios::binary) << std::string(3000, 'x'); },
       Outcome::PlaysInMemory, unopenable, "kept in memory only"},
      // What a first start killed before its first write leaves: a new start, and nothing to say.
      {"a zero-byte settings.db", [](const fs::path& data) { std::ofstream(data / "settings.db"); }, Outcome::Plays,
       "settings.db", "", 0},
  };

  struct RecordCase {
    const char* name;
    Raw value;
    // What the copy set aside must hold, as keysFrom returns it: a number as its text. 43.25 is
    // exact in binary, so its text has no rounding in it.
    std::string keptBytes;
  };
  // The byte E0 opens a three-byte character in UTF-8, but the n after it cannot continue one, so
  // the name is invalid. The n also ends the hex escape, not being a hex digit.
  const std::string latin1 = recordWith("L\xe0n", "4321");
  const std::vector<RecordCase> records{
      {"the record as a blob", Blob{kRecord}, kRecord},
      {"the record as an integer", std::int64_t{4321}, "4321"},
      {"the record as a real", 43.25, "43.25"},
      {"the record as a JSON array", "[" + kRecord + "]", "[" + kRecord + "]"},
      {"the record with its money as words", recordWith("Lan", "lots"), recordWith("Lan", "lots")},
      {"the record with a name that is not UTF-8", latin1, latin1},
  };
  for (const RecordCase& record : records) {
    // These records share one outcome: the round is played, one log line names the key the old
    // record was moved to, and keptAside checks both records.
    inputs.push_back({record.name,
                      [value = record.value](const fs::path& data) {
                        // value was copied into the lambda because records is gone by the time the
                        // test calls it.
                        makeSettings(data, {{"player.0", value}});
                      },
                      Outcome::Plays, "player.0.unreadable", "", 1, keptAside(record.keptBytes)});
  }
  // Unlike the records above, this one can be read, so it is mended in place: the name is cut to
  // 32 letters and the gold stays. The subject player.0 would also match a line about
  // player.0.unreadable, so the count of one leaves no room for the record being set aside as
  // well.
  inputs.push_back({"a name of 10 MB",
                    [](const fs::path& data) {
                      makeSettings(data, {{"player.0", recordWith(std::string(10 * 1024 * 1024, 'n'), "4321")}});
                    },
                    Outcome::Plays, "player.0", "name longer than", 1,
                    [](const fs::path& data, const fs::path&) {
                      Database db(data / "settings.db");
                      const std::optional<Held> record = db.held("player.0");
                      ASSERT_TRUE(record);
                      const Json user = Json::parse(record->bytes, nullptr, false);
                      ASSERT_TRUE(user.is_object());
                      EXPECT_EQ(user.value("user_name", ""), std::string(32, 'n'));
                      EXPECT_EQ(db.firstLedgerStart(), 4321) << "the stored gold is kept";
                    }});

  struct BetCase {
    Raw value;
    Held held;
    const char* because;  // nothing: a bet the game takes as it is
  };
  // The last two bets do not fit a signed 32-bit number: 2147483648 is one more than the largest,
  // and 4294967796 cut to 32 bits would be 500, a believable bet. That is why the exact amount is
  // looked for in the hand history.
  const std::vector<BetCase> bets{
      {std::string("700"), {"text", "700"}, "not a whole number"},
      {std::int64_t{0}, {"integer", "0"}, "is below 1"},
      {std::int64_t{-5}, {"integer", "-5"}, "is below 1"},
      {std::int64_t{1} << 31, {"integer", "2147483648"}, nullptr},
      {(std::int64_t{1} << 32) + 500, {"integer", "4294967796"}, nullptr},
  };
  for (const BetCase& bet : bets) {
    // A bet without a reason must be used and leave no log line; one with a reason must be
    // explained once and left as stored.
    const bool usable = bet.because == nullptr;
    inputs.push_back({"a minimum bet of " + std::string(bet.held.type == "text" ? "text " : "") + bet.held.bytes,
                      [value = bet.value](const fs::path& data) {
                        makeSettings(data, {{"player.0", kRecord}, {"key_money_req", value}});
                      },
                      Outcome::Plays, "key_money_req", usable ? "" : bet.because, usable ? 0 : 1,
                      usable ? betAtFullWidth(std::stoll(bet.held.bytes)) : leftAsItWas(bet.held)});
  }
  return inputs;
}

// Runs the real program once for each bad input, each time in a fresh folder. The order matters:
// spoil the folder, note the file's bytes, run, then check the log, the exit status and output,
// the file, and last the input's own check.
TEST(ProgramWithBadData, startsExplainsItselfInOneLogLineAndDestroysNothingItCannotRead) {
  int tried = 0;
  for (const BadInput& input : badInputs()) {
    // The inputs share one loop, so the trace puts the input's name into each failure message.
    SCOPED_TRACE(input.name);
    testing_support::TempDir folder;
    const bool ownFolder = input.outcome == Outcome::PlaysInMemory;
    // When no folder is given, the program finds its own under XDG_DATA_HOME, so the bad file has
    // to be placed on that very path.
    const fs::path data = ownFolder ? folder.path / "xdg" / "Razuzo" / "razuzo" : folder.path / "data";
    fs::create_directories(data);
    input.prepare(data);
    // Taken after the spoiling and before the run, so a difference later can only come from the
    // program.
    const std::optional<std::string> before = bytesOf(data / "settings.db");
    const fs::path roundLog = folder.path / "rounds.jsonl";

    // One round without a window, played automatically with a fixed seed, so the runs differ only
    // in their data.
    std::vector<std::string> args{RAZUZO_PROGRAM, "--headless", "--autoplay",  "--rounds",       "1",
                                  "--seed",       "7",          "--round-log", roundLog.string()};
    ProgramConditions conditions;
    if (ownFolder) {
      conditions.environment.emplace_back("XDG_DATA_HOME", (folder.path / "xdg").string());
    } else {
      args.insert(args.end(), {"--data-dir", data.string()});
    }
    conditions.asNobody = input.asNobody;
    const ProgramRun run = runProgram(args, conditions);
    ++tried;

    std::vector<std::string> explaining;
    for (const std::string& line : linesOf(data / "razuzo.log")) {
      if (line.find(input.subject) != std::string::npos) explaining.push_back(line);
    }
    // The count is exact: a missing explanation fails, and so does one that is repeated.
    EXPECT_EQ(explaining.size(), static_cast<std::size_t>(input.explanations)) << "log lines on " << input.subject;
    if (!explaining.empty()) EXPECT_NE(explaining[0].find(input.because), std::string::npos) << explaining[0];

    const std::string settings = (data / "settings.db").string();
    const std::string said = "razuzo: " + unopenableLine(settings);
    if (input.outcome == Outcome::Refused) {
      EXPECT_EQ(run.status, 2) << run.out << run.err;
      // One line on stderr, and nothing else said.
      EXPECT_EQ(run.err.rfind(said, 0), 0u) << run.err;
      // Together with the check of how it begins, a single newline means that the refusal is the
      // whole of stderr.
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
      EXPECT_EQ(run.out, "");
      EXPECT_FALSE(fs::exists(roundLog)) << "nothing is played";
    } else {
      EXPECT_EQ(run.status, 0) << run.out << run.err;
      EXPECT_NE(run.out.find("rounds 1 |"), std::string::npos) << run.out;
    }
    if (input.outcome == Outcome::PlaysInMemory) EXPECT_EQ(run.err.rfind(said, 0), 0u) << run.err;
    // When the game plays with the given folder it may write the settings, so the bytes are
    // compared only for the other two outcomes.
    if (input.outcome != Outcome::Plays) EXPECT_EQ(bytesOf(data / "settings.db"), before) << "the file is untouched";
    // An input without a check of its own holds an empty function, and calling that would throw.
    if (input.kept) input.kept(data, roundLog);
  }
  std::cout << tried << " bad inputs tried\n";
}

}  // namespace
