#include "platform/sqlite_settings_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "platform/log.h"
#include "platform/memory_settings_store.h"
#include "platform/private_files.h"

namespace platform {

namespace {

// Binds the key to a statement and leaves the statement ready for its next use. What is bound
// outlives the statement's use (it is let go here), so SQLite need not copy it.
class Statement {
 public:
  Statement(sqlite3_stmt* stmt, const std::string& key) : stmt_(stmt) {
    sqlite3_bind_text(stmt_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  }
  Statement(sqlite3_stmt* stmt, std::string&& key) = delete;
  explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~Statement() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_;
};

// For a text that outlives the statement's use, as the key does.
void bindText(sqlite3_stmt* statement, int index, const std::string& text) {
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string columnText(sqlite3_stmt* row, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, column))) : std::string();
}

// SQLite's reasons can run over several lines (a damaged file's report does); a log line is one.
std::string oneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// FNV-1a, carried on: the hash of a text with more added is the hash of the text carried
// over the addition.
constexpr std::uint64_t kHashStart = 14695981039346656037ull;
std::uint64_t hashOn(std::uint64_t hash, std::string_view text) {
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

// Two hashes carried over the same text at once: each byte waits on the one before it in its
// own hash only, so the two cost little more than one.
void hashBothOn(std::uint64_t& first, std::uint64_t& second, std::string_view text) {
  std::uint64_t a = first;
  std::uint64_t b = second;
  for (const char c : text) {
    a = (a ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    b = (b ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
  first = a;
  second = b;
}

// The hash that stands for no value at all.
constexpr std::uint64_t kHashAbsent = 0x9e3779b97f4a7c15ull;

// One change beside, in one record: "+<hash of the body, 16 hex> <body bytes>\n", the body,
// and a line break, so that a record cut short or spoilt shows. The body is its items in
// order, each "<s|a|d><hash of the value it follows, 16 hex> <key bytes> <text bytes>\n" then
// the key and the text: a value set, text added to the end, or the value removed. A ledger
// row is an item "l<id of the row before it, 16 hex> ..." whose key is "<money start> <money
// end>" and whose text is the row's record.
struct BesideItem {
  char kind = 's';
  std::uint64_t follows = 0;
  std::string_view key;
  std::string_view text;
};

// Adds the item to the record's body, and carries the body's hash over all of it but the text.
void besideItem(std::string& body, std::uint64_t& bodyHash, char kind, std::uint64_t follows, std::string_view key,
                std::string_view text) {
  // The item's first line made in place: a kind, 16 hex digits, two numbers of at most 20.
  char line[1 + 16 + 1 + 20 + 1 + 20 + 1];
  line[0] = kind;
  for (std::size_t digit = 16; digit > 0; --digit, follows >>= 4) line[digit] = "0123456789abcdef"[follows & 15];
  line[17] = ' ';
  char* end = std::to_chars(line + 18, line + sizeof line, key.size()).ptr;
  *end++ = ' ';
  end = std::to_chars(end, line + sizeof line, text.size()).ptr;
  *end++ = '\n';
  const std::string_view head(line, static_cast<std::size_t>(end - line));
  body += head;
  body += key;
  body += text;
  bodyHash = hashOn(hashOn(bodyHash, head), key);
}

// The seed of a record's check: the database's count of the times it took in what was
// beside it. A record written before the last such transaction no longer checks, so a change
// the database has taken in is never read back onto values that came round again (a value
// changed and then changed back follows its old hash once more).
std::uint64_t recordSeed(std::int64_t generation) { return hashOn(kHashStart, std::to_string(generation)); }

// A record's body is made after this much room, where its first line then goes: the line's
// length is known only once the body is.
constexpr std::size_t kHeadRoom = 1 + 16 + 1 + 20 + 1;

// The record whose body (of that hash) follows the room at the start of `record`, from its
// first line on.
std::string_view besideRecord(std::string& record, std::uint64_t bodyHash) {
  const std::size_t bodySize = record.size() - kHeadRoom;
  char head[kHeadRoom];
  head[0] = '+';
  for (std::size_t digit = 16; digit > 0; --digit, bodyHash >>= 4) head[digit] = "0123456789abcdef"[bodyHash & 15];
  head[17] = ' ';
  char* end = std::to_chars(head + 18, head + kHeadRoom - 1, bodySize).ptr;
  *end++ = '\n';
  const std::size_t length = static_cast<std::size_t>(end - head);
  const std::size_t start = kHeadRoom - length;
  std::memcpy(record.data() + start, head, length);
  record += '\n';
  return std::string_view(record).substr(start);
}

// "<16 hex> <number> <number>" or "<16 hex> <number>" up to the line's end, read strictly.
bool readNumbers(std::string_view line, std::uint64_t& hash, std::vector<std::size_t>& numbers) {
  if (line.size() < 17 || line[16] != ' ') return false;
  hash = 0;
  for (const char c : line.substr(0, 16)) {
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return false;
    hash = hash << 4 | static_cast<std::uint64_t>(digit);
  }
  for (std::string_view rest = line.substr(17); !rest.empty();) {
    const std::size_t space = rest.find(' ');
    const std::string_view field = rest.substr(0, space);
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), number);
    if (field.empty() || error != std::errc() || end != field.data() + field.size() || number > (1u << 30)) {
      return false;
    }
    numbers.push_back(number);
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
  }
  return true;
}

// The items of the record at the start of `bytes`, and the bytes it takes; nothing for one
// cut short, spoilt or not written so.
std::optional<std::pair<std::vector<BesideItem>, std::size_t>> readBesideRecord(std::string_view bytes,
                                                                                std::int64_t generation) {
  const std::size_t lineEnd = bytes.find('\n');
  if (bytes.empty() || bytes[0] != '+' || lineEnd == std::string_view::npos || lineEnd > 64) return std::nullopt;
  std::uint64_t hash = 0;
  std::vector<std::size_t> size;
  if (!readNumbers(bytes.substr(1, lineEnd - 1), hash, size) || size.size() != 1) return std::nullopt;
  const std::size_t start = lineEnd + 1;
  if (size[0] > bytes.size() || start + size[0] + 1 > bytes.size() || bytes[start + size[0]] != '\n') {
    return std::nullopt;
  }
  std::string_view body = bytes.substr(start, size[0]);
  if (hashOn(recordSeed(generation), body) != hash) return std::nullopt;
  std::vector<BesideItem> items;
  while (!body.empty()) {
    const std::size_t end = body.find('\n');
    if (end == std::string_view::npos || std::string_view("sadl").find(body[0]) == std::string_view::npos) {
      return std::nullopt;
    }
    BesideItem item;
    item.kind = body[0];
    std::vector<std::size_t> lengths;
    if (!readNumbers(body.substr(1, end - 1), item.follows, lengths) || lengths.size() != 2 || lengths[0] == 0 ||
        end + 1 + lengths[0] + lengths[1] > body.size()) {
      return std::nullopt;
    }
    item.key = body.substr(end + 1, lengths[0]);
    item.text = body.substr(end + 1 + lengths[0], lengths[1]);
    items.push_back(item);
    body.remove_prefix(end + 1 + lengths[0] + lengths[1]);
  }
  if (items.empty()) return std::nullopt;
  return std::pair(std::move(items), start + size[0] + 1);
}

// A ledger item's "<money start> <money end>", read strictly.
bool moneyOf(std::string_view text, std::int64_t& start, std::int64_t& end) {
  const std::size_t space = text.find(' ');
  if (space == std::string_view::npos) return false;
  const auto whole = [](std::string_view field, std::int64_t& number) {
    const auto [at, error] = std::from_chars(field.data(), field.data() + field.size(), number);
    return !field.empty() && error == std::errc() && at == field.data() + field.size();
  };
  return whole(text.substr(0, space), start) && whole(text.substr(space + 1), end);
}

}  // namespace

SqliteSettingsStore::SqliteSettingsStore(const std::string& path, Log& log, int lockWaitMs)
    : log_(log), path_(path), lockWaitMs_(lockWaitMs) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) throw std::runtime_error("a folder stands in its place");
  // Made here, for its owner only, so that SQLite's own files beside it (which take its
  // permissions) are the owner's too; and never reached through a link.
  const int made = openPrivateFile(path, O_RDONLY | O_CREAT);
  if (made < 0) throw std::runtime_error(openFailure(errno));
  ::close(made);
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr) !=
      SQLITE_OK) {
    std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
    close();
    throw std::runtime_error(reason);
  }
  try {
    sqlite3_busy_timeout(db_, lockWaitMs_);
    // SQLite quietly opens a write-protected file for reading only; every write would then fail.
    if (sqlite3_db_readonly(db_, "main") == 1) throw std::runtime_error("the file is read-only");
    // Before anything is written: a file that is not a whole database is left as it is.
    std::error_code unknown;
    const auto bytes = std::filesystem::file_size(path_, unknown);
    const bool large = !unknown && bytes > CHECKED_AT_START;
    if (!large) {
      if (std::optional<std::string> found = damage(db_)) throw std::runtime_error("damaged: " + *found);
    }
    // The write-ahead log commits by appending, so a killed process leaves the old value or
    // the new one; NORMAL sync is enough for that and keeps a write well under a millisecond.
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    exec("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value)");
    // The gold ledger: one row per change of the user's gold, written with the record.
    exec(
        "CREATE TABLE IF NOT EXISTS ledger (id INTEGER PRIMARY KEY, money_start INTEGER NOT NULL, "
        "money_end INTEGER NOT NULL, record TEXT NOT NULL)");
    // Opening does not prove we may write: take the write lock once. A lock another program
    // holds is no refusal, though: the first writes wait in memory until it is let go.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
      exec("COMMIT");
    } else if (sqlite3_errcode(db_) != SQLITE_BUSY) {
      throw std::runtime_error(oneLine(sqlite3_errmsg(db_)));
    }
    prepare("SELECT value FROM settings WHERE key = ?1", select_);
    prepare("INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
            upsert_);
    prepare("DELETE FROM settings WHERE key = ?1", erase_);
    prepare("BEGIN IMMEDIATE", begin_);
    prepare("COMMIT", commit_);
    prepare("ROLLBACK", rollback_);
    prepare(
        "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = value || "
        "excluded.value",
        appendText_);
    prepare("INSERT INTO ledger (money_start, money_end, record) VALUES (?1, ?2, ?3)", appendLedger_);
    prepare("SELECT id, money_start, money_end, record FROM ledger WHERE id > ?1 ORDER BY id LIMIT ?2", readLedger_);
    prepare("SELECT id, money_start, money_end, record FROM ledger ORDER BY id DESC LIMIT 1", lastLedger_);
    if (large) startCheck();
  } catch (...) {
    close();
    throw;
  }
}

SqliteSettingsStore::~SqliteSettingsStore() {
  // Nobody is left to tell; the log line below says what happened.
  onWritesFailing = nullptr;
  if (!saveBeforeExit()) log_.writeNow("stored settings: closed with changes that could not be written to " + path_);
  close();
}

bool SqliteSettingsStore::saveBeforeExit() {
  checked(true);
  // The ledger's rows go into the database before the program ends, where any program reads
  // them; the round in play's news may stay beside it.
  if (!besideLedger_.empty() && readFailure_.empty()) takeInBeside();
  return flush();
}

void SqliteSettingsStore::startCheck() {
  check_ = Check::Running;
  checker_ = std::thread([this, path = path_] {
    // A connection of its own, reading only: the game's goes on reading meanwhile.
    sqlite3* db = nullptr;
    std::string verdict;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK) {
      verdict = db ? sqlite3_errmsg(db) : "out of memory";
    } else {
      try {
        verdict = damage(db).value_or("");
      } catch (const std::exception& error) {
        verdict = error.what();
      }
    }
    sqlite3_close(db);
    checkVerdict_ = oneLine(verdict);
    checkDone_.store(true, std::memory_order_release);
  });
}

bool SqliteSettingsStore::checked(bool wait) {
  if (check_ == Check::None) return true;
  if (check_ == Check::Running) {
    if (!wait && !checkDone_.load(std::memory_order_acquire)) return false;
    checker_.join();
    check_ = Check::Done;
    if (!checkVerdict_.empty() && readFailure_.empty()) {
      readFailure_ = "damaged: " + checkVerdict_;
      log_.writeNow("stored settings: " + path_ + " is damaged (" + checkVerdict_ +
                    "); it is left as it is and nothing more is written to it in this run");
      startFailing("the settings file is damaged: " + checkVerdict_);
    }
  }
  return readFailure_.empty();
}

void SqliteSettingsStore::close() {
  unmapBeside();
  if (besideFd_ >= 0) {
    // Only what the database has not taken in stays beside it.
    if (ftruncate(besideFd_, static_cast<off_t>(besideBytes_)) != 0)
      log_.writeNow("stored settings: cannot tidy " + besidePath_);
    ::close(besideFd_);
  }
  besideFd_ = -1;
  for (sqlite3_stmt* statement :
       {select_, upsert_, erase_, begin_, commit_, rollback_, appendText_, appendLedger_, readLedger_, lastLedger_}) {
    sqlite3_finalize(statement);
  }
  sqlite3_close(db_);
  db_ = nullptr;
}

void SqliteSettingsStore::exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string reason = error ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    throw std::runtime_error(oneLine(reason));
  }
}

void SqliteSettingsStore::prepare(const char* sql, sqlite3_stmt*& statement) {
  if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
    throw std::runtime_error(oneLine(sqlite3_errmsg(db_)));
  }
}

std::optional<std::string> SqliteSettingsStore::damage(sqlite3* db) {
  // A quick check reads every page once (about 10 ms for 8 MB, some two thousand rounds of
  // ledger), and a file cut short or overwritten in part shows here rather than as a missing
  // record later.
  sqlite3_stmt* check = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr) != SQLITE_OK) {
    throw std::runtime_error(oneLine(sqlite3_errmsg(db)));
  }
  const int rc = sqlite3_step(check);
  std::string verdict = rc == SQLITE_ROW ? columnText(check, 0) : std::string(sqlite3_errmsg(db));
  sqlite3_finalize(check);
  if (rc != SQLITE_ROW) throw std::runtime_error(oneLine(verdict));
  if (verdict != "ok") return oneLine(verdict);
  return std::nullopt;
}

// ---- reads ------------------------------------------------------------------------------

SqliteSettingsStore::Found SqliteSettingsStore::find(const std::string& key) {
  if (auto held = held_.find(key); held != held_.end()) {
    if (!held->second) return {};
    if (const auto* text = std::get_if<std::string>(&*held->second)) return {Found::Kind::Text, *text, 0};
    return {Found::Kind::Integer, "", std::get<std::int64_t>(*held->second)};
  }
  // What is beside covers the stored value (nothing is held while anything is beside).
  if (beside_.contains(key)) {
    const View& view = view_.at(key);
    if (!view.present) return {};
    return {Found::Kind::Text, view.text, 0};
  }
  Found found = findStored(key);
  if (auto tail = heldAppends_.find(key); tail != heldAppends_.end()) {
    if (found.kind == Found::Kind::Integer) found.text = std::to_string(found.number);
    found.kind = Found::Kind::Text;
    found.text += tail->second;
  }
  return found;
}

SqliteSettingsStore::Found SqliteSettingsStore::findStored(const std::string& key) {
  Statement query(select_, key);
  sqlite3_stmt* row = query.get();
  const int rc = sqlite3_step(row);
  if (rc == SQLITE_DONE) return {};
  if (rc != SQLITE_ROW) {
    readFailed(rc);
    return {};
  }
  switch (sqlite3_column_type(row, 0)) {
    case SQLITE_TEXT: return {Found::Kind::Text, columnText(row, 0), 0};
    case SQLITE_INTEGER: return {Found::Kind::Integer, "", static_cast<std::int64_t>(sqlite3_column_int64(row, 0))};
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, 0));
      return {Found::Kind::Other, std::string(bytes, bytes + sqlite3_column_bytes(row, 0)), 0};
    }
    default:  // a real, or NULL: there, but nothing the game writes
      return {Found::Kind::Other, columnText(row, 0), 0};
  }
}

std::string SqliteSettingsStore::getString(const std::string& key, const std::string& defaultValue) {
  Found found = find(key);
  return found.kind == Found::Kind::Text ? std::move(found.text) : defaultValue;
}

int SqliteSettingsStore::intOf(const Found& found, int defaultValue) {
  if (found.kind != Found::Kind::Integer || found.number < std::numeric_limits<int>::min() ||
      found.number > std::numeric_limits<int>::max()) {
    return defaultValue;
  }
  return static_cast<int>(found.number);
}

int SqliteSettingsStore::getInt(const std::string& key, int defaultValue) { return intOf(find(key), defaultValue); }

namespace {

// A key's last bytes (up to eight) as one number: the keys kept share their first bytes
// ("key_"), and a length and this tell them apart before their texts are compared.
std::uint64_t keyTail(std::string_view key) {
  std::uint64_t tail = 0;
  if (key.size() >= sizeof tail) {
    std::memcpy(&tail, key.data() + key.size() - sizeof tail, sizeof tail);
  } else {
    for (const char c : key) tail = tail << 8 | static_cast<unsigned char>(c);
  }
  return tail;
}

bool sameKey(std::string_view key, std::uint64_t tail, std::string_view other, std::uint64_t otherTail) {
  // The last bytes differ first; the rest is compared only for the key that matches, eight
  // bytes at a time in place (a call to compare a short text cost more than the search).
  if (tail != otherTail || key.size() != other.size()) return false;
  for (std::size_t at = 0; at + sizeof tail < key.size(); at += sizeof tail) {
    std::uint64_t mine = 0;
    std::uint64_t theirs = 0;
    std::memcpy(&mine, key.data() + at, sizeof mine);
    std::memcpy(&theirs, other.data() + at, sizeof theirs);
    if (mine != theirs) return false;
  }
  return true;
}

}  // namespace

const SqliteSettingsStore::Found& SqliteSettingsStore::findKept(const std::string& key, Found& unkept) {
  const std::uint64_t tail = keyTail(key);
  for (const Kept& kept : kept_) {
    if (sameKey(kept.key, kept.tail, key, tail)) return kept.found;
  }
  unkept = find(key);
  // What a failed read took for absent is not kept.
  if (!readFailure_.empty()) return unkept;
  kept_.push_back({key, tail, std::move(unkept)});
  return kept_.back().found;
}

void SqliteSettingsStore::forgetKept(std::string_view key) {
  if (kept_.empty()) return;
  const std::uint64_t tail = keyTail(key);
  std::erase_if(kept_, [key, tail](const Kept& kept) { return sameKey(kept.key, kept.tail, key, tail); });
}

int SqliteSettingsStore::getIntKept(const std::string& key, int defaultValue) {
  Found unkept;
  return intOf(findKept(key, unkept), defaultValue);
}

std::string SqliteSettingsStore::getStringKept(const std::string& key, const std::string& defaultValue) {
  Found unkept;
  const Found& found = findKept(key, unkept);
  return found.kind == Found::Kind::Text ? found.text : defaultValue;
}

std::optional<std::int64_t> SqliteSettingsStore::getInt64(const std::string& key, std::int64_t defaultValue) {
  const Found found = find(key);
  if (found.kind == Found::Kind::Absent) return defaultValue;
  if (found.kind == Found::Kind::Integer) return found.number;
  return std::nullopt;
}

bool SqliteSettingsStore::hasKey(const std::string& key) { return find(key).kind != Found::Kind::Absent; }

StoredText SqliteSettingsStore::readText(const std::string& key) {
  Found found = find(key);
  switch (found.kind) {
    case Found::Kind::Absent: return {};
    case Found::Kind::Text: return {StoredText::State::Text, std::move(found.text)};
    case Found::Kind::Integer: return {StoredText::State::WrongType, std::to_string(found.number)};
    case Found::Kind::Other: break;
  }
  return {StoredText::State::WrongType, std::move(found.text)};
}

LedgerRow SqliteSettingsStore::ledgerRow(sqlite3_stmt* row) {
  return {sqlite3_column_int64(row, 0), sqlite3_column_int64(row, 1), sqlite3_column_int64(row, 2), columnText(row, 3)};
}

const std::optional<LedgerRow>& SqliteSettingsStore::storedLastRow() {
  if (lastRow_) return *lastRow_;
  Statement query(lastLedger_);
  const int rc = sqlite3_step(query.get());
  if (rc == SQLITE_ROW) {
    lastRow_ = std::optional<LedgerRow>(ledgerRow(query.get()));
  } else if (rc == SQLITE_DONE) {
    lastRow_ = std::optional<LedgerRow>();
  } else {
    // Not kept: a failed read says nothing of what the file holds.
    readFailed(rc);
    static const std::optional<LedgerRow> none;
    return none;
  }
  return *lastRow_;
}

std::int64_t SqliteSettingsStore::storedLastLedgerId() {
  const std::optional<LedgerRow>& last = storedLastRow();
  return last ? last->id : 0;
}

std::vector<LedgerRow> SqliteSettingsStore::ledgerAfter(std::int64_t afterId, std::size_t limit) {
  std::vector<LedgerRow> rows;
  const std::int64_t stored = storedLastLedgerId();
  if (afterId >= stored - 1) {
    // A reader that follows the writer (the hand history) asks for the rows just written.
    if (afterId == stored - 1 && stored > 0 && limit > 0) rows.push_back(*storedLastRow());
  } else {
    Statement query(readLedger_);
    sqlite3_bind_int64(query.get(), 1, static_cast<sqlite3_int64>(afterId));
    sqlite3_bind_int64(query.get(), 2, static_cast<sqlite3_int64>(std::min<std::size_t>(limit, INT64_MAX)));
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(query.get())) == SQLITE_ROW) rows.push_back(ledgerRow(query.get()));
    if (rc != SQLITE_DONE) readFailed(rc);
  }
  // Rows beside the file, then rows held in memory, follow the stored ones with the ids they
  // will be written under.
  std::int64_t id = stored;
  for (const std::vector<LedgerRow>* pending : {&besideLedger_, &heldLedger_}) {
    for (const LedgerRow& row : *pending) {
      if (rows.size() >= limit) return rows;
      if (++id <= afterId) continue;
      rows.push_back(row);
      rows.back().id = id;
    }
  }
  return rows;
}

std::optional<LedgerRow> SqliteSettingsStore::lastLedgerRow() {
  if (!heldLedger_.empty() || !besideLedger_.empty()) {
    LedgerRow last = heldLedger_.empty() ? besideLedger_.back() : heldLedger_.back();
    last.id = storedLastLedgerId() + static_cast<std::int64_t>(besideLedger_.size() + heldLedger_.size());
    return last;
  }
  return storedLastRow();
}

// ---- writes -----------------------------------------------------------------------------

void SqliteSettingsStore::setString(const std::string& key, const std::string& value) { set(key, value); }

void SqliteSettingsStore::setInt(const std::string& key, int value) { set(key, std::int64_t{value}); }

void SqliteSettingsStore::setInt64(const std::string& key, std::int64_t value) { set(key, value); }

void SqliteSettingsStore::set(const std::string& key, Value value) {
  // A setting set to what the file holds already costs no transaction: with nothing held and
  // nothing beside for the key, the file's value is the one reads see.
  if (!hasUnsaved() && !failing_ && readFailure_.empty() && !beside_.contains(key) && checked(false)) {
    const Found stored = findStored(key);
    const auto* text = std::get_if<std::string>(&value);
    if (readFailure_.empty() &&
        (text ? stored.kind == Found::Kind::Text && stored.text == *text
              : stored.kind == Found::Kind::Integer && stored.number == std::get<std::int64_t>(value))) {
      forgetKept(key);
      return;
    }
  }
  takeInBeside();
  forgetKept(key);
  noteWritten(key, value);
  held_[key] = std::move(value);
  heldAppends_.erase(key);
  flush();
}

bool SqliteSettingsStore::commit(const StoreChange& change) {
  // With nothing held before it: one write beside, no transaction, until enough is beside
  // for the database to take it in.
  if (besideFd_ >= 0 && (change.ledger || !change.texts.empty() || !change.appends.empty()) && !hasUnsaved() &&
      !failing_ && readFailure_.empty() && checked(false) && writeBeside(change)) {
    if (takeInDue()) {
      // The change is on disk already: a transaction refused now only holds it again.
      takeInBeside();
      flush();
    }
    return true;
  }
  takeInBeside();
  for (const auto& [key, value] : change.texts) {
    forgetKept(key);
    held_[key] = value ? std::optional<Value>(*value) : std::nullopt;
    noteWritten(key, held_[key]);
    heldAppends_.erase(key);
  }
  for (const auto& [key, tail] : change.appends) {
    forgetKept(key);
    noteAdded(key, tail);
    const auto held = held_.find(key);
    if (held == held_.end()) {
      heldAppends_[key] += tail;
    } else if (!held->second) {
      held->second = Value(tail);
    } else if (auto* text = std::get_if<std::string>(&*held->second)) {
      *text += tail;
    } else {
      held->second = Value(std::to_string(std::get<std::int64_t>(*held->second)) + tail);
    }
  }
  if (change.ledger) heldLedger_.push_back(*change.ledger);
  return flush();
}

bool SqliteSettingsStore::flush() {
  // A large file's check still running holds every write; its verdict decides.
  const bool mayWrite = checked(false);
  if (!hasUnsaved()) return true;
  if (!mayWrite) return false;
  if (!readFailure_.empty()) return false;
  if (const std::optional<std::string> reason = writeHeld()) {
    startFailing(*reason);
    return false;
  }
  if (!heldLedger_.empty()) {
    LedgerRow last = std::move(heldLedger_.back());
    last.id = static_cast<std::int64_t>(sqlite3_last_insert_rowid(db_));
    lastRow_ = std::optional<LedgerRow>(std::move(last));
  }
  held_.clear();
  heldLedger_.clear();
  heldAppends_.clear();
  if (besideTaken_) {
    // What was beside is in the database now: the next additions are written over it, and
    // what is still there no longer checks.
    besideTaken_ = false;
    besideBytes_ = 0;
    ++besideGeneration_;
  }
  if (failing_) {
    failing_ = false;
    sqlite3_busy_timeout(db_, lockWaitMs_);
    log_.writeNow("stored settings: " + path_ + " is written again; nothing is left unsaved");
  }
  return true;
}

std::optional<std::string> SqliteSettingsStore::writeHeld() {
  // Prepared once: parsing "BEGIN" and "COMMIT" anew cost a good part of a small write.
  const auto run = [](sqlite3_stmt* statement) {
    Statement step(statement);
    return sqlite3_step(step.get()) == SQLITE_DONE;
  };
  if (!run(begin_)) return sqlite3_errmsg(db_);
  bool written = true;
  for (auto entry = held_.begin(); written && entry != held_.end(); ++entry) {
    const auto& [key, value] = *entry;
    Statement write(value ? upsert_ : erase_, key);
    if (value) {
      if (const auto* text = std::get_if<std::string>(&*value)) {
        bindText(write.get(), 2, *text);
      } else {
        sqlite3_bind_int64(write.get(), 2, static_cast<sqlite3_int64>(std::get<std::int64_t>(*value)));
      }
    }
    written = sqlite3_step(write.get()) == SQLITE_DONE;
  }
  for (auto entry = heldAppends_.begin(); written && entry != heldAppends_.end(); ++entry) {
    Statement write(appendText_, entry->first);
    bindText(write.get(), 2, entry->second);
    written = sqlite3_step(write.get()) == SQLITE_DONE;
  }
  if (written && besideTaken_) {
    static const std::string generationKey(KEY_BESIDE_GENERATION);
    Statement write(upsert_, generationKey);
    sqlite3_bind_int64(write.get(), 2, static_cast<sqlite3_int64>(besideGeneration_ + 1));
    written = sqlite3_step(write.get()) == SQLITE_DONE;
  }
  // The ledger's rows last: the id of the last one written is read back after the commit.
  for (auto row = heldLedger_.begin(); written && row != heldLedger_.end(); ++row) {
    Statement append(appendLedger_);
    sqlite3_bind_int64(append.get(), 1, static_cast<sqlite3_int64>(row->moneyStart));
    sqlite3_bind_int64(append.get(), 2, static_cast<sqlite3_int64>(row->moneyEnd));
    bindText(append.get(), 3, row->record);
    written = sqlite3_step(append.get()) == SQLITE_DONE;
  }
  if (written && run(commit_)) return std::nullopt;
  std::string reason = sqlite3_errmsg(db_);
  run(rollback_);
  return reason;
}

void SqliteSettingsStore::startFailing(const std::string& reason) {
  if (failing_) return;
  failing_ = true;
  // A lock that outlasted one full wait is not let go soon: retries only glance at it.
  sqlite3_busy_timeout(db_, std::min(lockWaitMs_, LOCK_WAIT_WHILE_FAILING_MS));
  log_.writeNow("stored settings: cannot write to " + path_ + " (" + oneLine(reason) +
                "); changes are kept in memory and retried");
  if (onWritesFailing) onWritesFailing(oneLine(reason));
}

void SqliteSettingsStore::readFailed(int rc) {
  if (!readFailure_.empty()) return;
  readFailure_ = oneLine(sqlite3_errstr(rc));
  log_.writeNow("stored settings: cannot read " + path_ + " (" + readFailure_ +
                "); nothing more is written to it in this run");
  startFailing("cannot read the settings: " + readFailure_);
}

// ---- additions beside -------------------------------------------------------------------

SqliteSettingsStore::View* SqliteSettingsStore::viewOf(const std::string& key) {
  if (const auto known = view_.find(key); known != view_.end()) return &known->second;
  const Found found = find(key);
  if (!readFailure_.empty()) return nullptr;
  if (found.kind == Found::Kind::Text) return &(view_[key] = View{found.text, true, hashOn(kHashStart, found.text)});
  if (found.kind == Found::Kind::Absent) return &(view_[key] = View{{}, false, kHashAbsent});
  return nullptr;  // a number, or anything else: only text and nothing are followed beside
}

void SqliteSettingsStore::View::set(const std::optional<std::string>& value) {
  present = value.has_value();
  if (value) {
    text.assign(*value);
    hash = hashOn(kHashStart, text);
  } else {
    text.clear();
    hash = kHashAbsent;
  }
}

void SqliteSettingsStore::View::add(std::string_view tail) {
  // Text added to nothing makes the text.
  if (!present) {
    present = true;
    text.assign(tail);
    hash = hashOn(kHashStart, tail);
    return;
  }
  hash = hashOn(hash, tail);
  // A round in play grows by its news, a few dozen times: room for them at once.
  if (text.capacity() < text.size() + tail.size()) text.reserve(2 * (text.size() + tail.size()) + 1024);
  text += tail;
}

void SqliteSettingsStore::noteWritten(const std::string& key, const std::optional<Value>& value) {
  const auto* text = value ? std::get_if<std::string>(&*value) : nullptr;
  if (value && !text) {
    view_.erase(key);
  } else {
    view_[key].set(text ? std::optional<std::string>(*text) : std::nullopt);
  }
}

void SqliteSettingsStore::noteAdded(const std::string& key, const std::string& tail) {
  if (const auto known = view_.find(key); known != view_.end()) known->second.add(tail);
}

bool SqliteSettingsStore::writeBeside(const StoreChange& change) {
  // Each key's hash as the change goes along; the values are changed once the record is stored.
  std::vector<KeyHash>& hashes = besideHashes_;
  hashes.clear();
  const auto hashFor = [&](const std::string& key) -> KeyHash* {
    for (KeyHash& known : hashes) {
      if (known.key == key) return &known;
    }
    View* view = viewOf(key);
    if (!view) return nullptr;
    hashes.push_back({key, view->hash, view});
    return &hashes.back();
  };
  std::string& record = besideRecord_;
  record.assign(kHeadRoom, ' ');
  // The body's hash, and each value's, carried along as the body is made: the texts are
  // hashed for both at once.
  if (besideSeedGeneration_ != besideGeneration_) {
    besideSeed_ = recordSeed(besideGeneration_);
    besideSeedGeneration_ = besideGeneration_;
  }
  std::uint64_t bodyHash = besideSeed_;
  for (const auto& [key, value] : change.texts) {
    KeyHash* known = hashFor(key);
    if (!known) return false;
    const std::string_view text = value ? std::string_view(*value) : std::string_view();
    besideItem(record, bodyHash, value ? 's' : 'd', known->hash, key, text);
    known->hash = value ? kHashStart : kHashAbsent;
    hashBothOn(bodyHash, known->hash, text);
  }
  for (const auto& [key, tail] : change.appends) {
    KeyHash* known = hashFor(key);
    if (!known) return false;
    besideItem(record, bodyHash, 'a', known->hash, key, tail);
    // Text added to nothing makes the text.
    if (known->hash == kHashAbsent) known->hash = kHashStart;
    hashBothOn(bodyHash, known->hash, tail);
  }
  // The row follows the ledger's last, beside or in the database.
  const std::int64_t lastId = change.ledger ? savedLedgerEnd() : 0;
  if (!readFailure_.empty()) return false;
  if (change.ledger) {
    char money[48];
    char* end = std::to_chars(money, money + sizeof money, change.ledger->moneyStart).ptr;
    *end++ = ' ';
    end = std::to_chars(end, money + sizeof money, change.ledger->moneyEnd).ptr;
    besideItem(record, bodyHash, 'l', static_cast<std::uint64_t>(lastId),
               std::string_view(money, static_cast<std::size_t>(end - money)), change.ledger->record);
    bodyHash = hashOn(bodyHash, change.ledger->record);
  }
  const std::string_view bytes = besideRecord(record, bodyHash);
  if (!storeBeside(bytes)) return false;
  besideBytes_ += bytes.size();
  // The values as the record leaves them, under the hashes worked out above.
  for (const auto& [key, value] : change.texts) {
    View& view = *hashFor(key)->view;
    view.present = value.has_value();
    if (value) {
      view.text.assign(*value);
    } else {
      view.text.clear();
    }
  }
  for (const auto& [key, tail] : change.appends) {
    View& view = *hashFor(key)->view;
    if (view.text.capacity() < view.text.size() + tail.size()) {
      view.text.reserve(2 * (view.text.size() + tail.size()) + 1024);
    }
    if (!view.present) view.text.clear();
    view.present = true;
    view.text += tail;
  }
  for (const KeyHash& known : hashes) {
    known.view->hash = known.hash;
    forgetKept(known.key);
    if (!beside_.contains(known.key)) beside_.emplace(known.key);
  }
  if (change.ledger) {
    // Room for a take-in's rows once: a growing list would ask for ever larger blocks.
    besideLedger_.reserve(TAKE_IN_ROWS);
    besideLedger_.push_back(*change.ledger);
    besideLedger_.back().id = lastId + 1;
  }
  return true;
}

bool SqliteSettingsStore::storeBeside(std::string_view bytes) {
  // Stored from where the changes not yet in the database end: what lies past them is older
  // changes, which follow no value the database holds, or a record cut short.
  const std::size_t end = besideBytes_ + bytes.size();
  if (besideMap_ && end > besideRoom_ && end <= BESIDE_ROOM_MOST) {
    mapBeside(std::min(BESIDE_ROOM_MOST, std::max(2 * besideRoom_, end)));
  }
  if (besideMap_ && end <= besideRoom_) {
    std::memcpy(besideMap_ + besideBytes_, bytes.data(), bytes.size());
    return true;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote =
        pwrite(besideFd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(besideBytes_ + done));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;
    done += static_cast<std::size_t>(wrote);
  }
  if (done == bytes.size()) return true;
  // A full disk: the change goes to the database, and what was written of it here is
  // spoilt at its first byte, so that it is never read as a change that landed.
  if (done > 0 && pwrite(besideFd_, "!", 1, static_cast<off_t>(besideBytes_)) != 1 &&
      ftruncate(besideFd_, static_cast<off_t>(besideBytes_)) != 0) {
    unmapBeside();
    ::close(besideFd_);
    besideFd_ = -1;
  }
  return false;
}

bool SqliteSettingsStore::mapBeside(std::size_t room) {
  // Only where an overwrite never takes new room: on a file system that may copy a block on
  // write (or share it with a copy of the file), a store into the mapping can find the disk
  // full, and that ends the program.
  struct statfs where {};
  if (fstatfs(besideFd_, &where) != 0) return false;
  constexpr long kExt = 0xEF53, kTmpfs = 0x01021994;
  const long kind = static_cast<long>(where.f_type);
  if (kind != kExt && kind != kTmpfs) return false;
  // The room is the disk's before anything is stored into it: a store into a page the disk
  // has no room for would end the program rather than fail.
  if (fallocate(besideFd_, 0, 0, static_cast<off_t>(room)) != 0) return false;
  void* map = besideMap_ ? mremap(besideMap_, besideRoom_, room, MREMAP_MAYMOVE)
                         : mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_SHARED, besideFd_, 0);
  if (map == MAP_FAILED) return false;
  besideMap_ = static_cast<char*>(map);
  besideRoom_ = room;
  return true;
}

void SqliteSettingsStore::unmapBeside() {
  if (besideMap_) munmap(besideMap_, besideRoom_);
  besideMap_ = nullptr;
  besideRoom_ = 0;
}

void SqliteSettingsStore::takeInBeside() {
  if (!anythingBeside()) return;
  // Nothing is held while changes go beside: they become the held ones.
  for (const std::string& key : beside_) {
    const View& view = view_.at(key);
    held_[key] = view.present ? std::optional<Value>(Value(view.text)) : std::nullopt;
    heldAppends_.erase(key);
  }
  beside_.clear();
  heldLedger_.insert(heldLedger_.begin(), std::make_move_iterator(besideLedger_.begin()),
                     std::make_move_iterator(besideLedger_.end()));
  besideLedger_.clear();
  besideTaken_ = true;
}

bool SqliteSettingsStore::keepAdditionsBeside(BesideWrites writes) {
  besidePath_ = path_ + "-appends";
  besideFd_ = openPrivateFile(besidePath_, O_RDWR | O_CREAT);
  if (besideFd_ < 0) {
    log_.writeNow("stored settings: cannot use " + besidePath_ + " (" + openFailure(errno) +
                  "); additions are written to the database");
    return false;
  }
  const Found generation = findStored(KEY_BESIDE_GENERATION);
  if (generation.kind == Found::Kind::Integer) besideGeneration_ = generation.number;
  readBeside();
  // Rows a killed game left beside go into the database at once, where any program reads them.
  if (!besideLedger_.empty()) {
    takeInBeside();
    flush();
  }
  // Without the room, each record is written as before.
  if (besideFd_ >= 0 && writes == BesideWrites::Mapped) mapBeside(std::max(BESIDE_ROOM, besideBytes_));
  return besideFd_ >= 0;
}

void SqliteSettingsStore::readBeside() {
  std::string bytes;
  char block[64 * 1024];
  off_t at = 0;
  while (true) {
    const ssize_t got = pread(besideFd_, block, sizeof block, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      log_.writeNow("stored settings: cannot read " + besidePath_ + "; it is left as it is");
      ::close(besideFd_);
      besideFd_ = -1;
      return;
    }
    if (got == 0) break;
    bytes.append(block, static_cast<std::size_t>(got));
    at += got;
  }
  const std::int64_t lastId = storedLastLedgerId();
  Accepted accepted;
  if (readFailure_.empty()) {
    accepted =
        acceptBeside(bytes, besideGeneration_, lastId, [this](const std::string& key, std::optional<View>& view) {
          const View* known = viewOf(key);
          if (known) view = *known;
          return readFailure_.empty();
        });
  }
  if (!readFailure_.empty() || accepted.unreadable) {
    // What the database holds is not known: what is beside it is left as it is, and nothing
    // more is written there in this run.
    ::close(besideFd_);
    besideFd_ = -1;
    return;
  }
  for (auto& [key, view] : accepted.views) {
    beside_.insert(key);
    view_[key] = std::move(view);
  }
  besideLedger_ = std::move(accepted.rows);
  // What follows is a change cut short by a kill, or changes the database had taken in
  // already (a kill right after their transaction): neither belongs to a value any more, and
  // the next changes are written over it.
  besideBytes_ = accepted.bytes;
}

SqliteSettingsStore::Accepted SqliteSettingsStore::acceptBeside(std::string_view bytes, std::int64_t generation,
                                                                std::int64_t lastLedgerId, const ViewLookup& lookup) {
  Accepted accepted;
  while (accepted.bytes < bytes.size()) {
    const auto record = readBesideRecord(bytes.substr(accepted.bytes), generation);
    if (!record) break;
    // A change is taken whole, each of its items on the value it followed, or not at all.
    std::map<std::string, View> views;
    std::vector<LedgerRow> rows;
    bool follows = true;
    for (const BesideItem& item : record->first) {
      if (item.kind == 'l') {
        const std::int64_t before = lastLedgerId + static_cast<std::int64_t>(accepted.rows.size() + rows.size());
        LedgerRow row{before + 1, 0, 0, std::string(item.text)};
        follows = item.follows == static_cast<std::uint64_t>(before) && moneyOf(item.key, row.moneyStart, row.moneyEnd);
        if (!follows) break;
        rows.push_back(std::move(row));
        continue;
      }
      const std::string key(item.key);
      auto view = views.find(key);
      if (view == views.end()) {
        std::optional<View> known;
        if (const auto earlier = accepted.views.find(key); earlier != accepted.views.end()) {
          known = earlier->second;
        } else if (!lookup(key, known)) {
          accepted.unreadable = true;
          return accepted;
        }
        if (!known) {
          follows = false;
          break;
        }
        view = views.emplace(key, std::move(*known)).first;
      }
      if (view->second.hash != item.follows) {
        follows = false;
        break;
      }
      if (item.kind == 'a') {
        view->second.add(item.text);
      } else {
        view->second.set(item.kind == 's' ? std::optional<std::string>(item.text) : std::nullopt);
      }
    }
    if (!follows) break;
    for (auto& [key, view] : views) accepted.views[key] = std::move(view);
    std::move(rows.begin(), rows.end(), std::back_inserter(accepted.rows));
    accepted.bytes += record->second;
  }
  return accepted;
}

// ---- reading from another program ------------------------------------------------------

StoredLedger readStoredLedger(const std::string& path) {
  StoredLedger ledger;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ledger.failure = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return ledger;
  }
  sqlite3_stmt* rows = nullptr;
  sqlite3_stmt* value = nullptr;
  const auto finish = [&] {
    sqlite3_finalize(rows);
    sqlite3_finalize(value);
    sqlite3_close(db);
    return ledger;
  };
  if (sqlite3_prepare_v2(db, "SELECT id, money_start, money_end, record FROM ledger ORDER BY id", -1, &rows, nullptr) !=
      SQLITE_OK) {
    ledger.failure = path + " holds no gold ledger: " + sqlite3_errmsg(db);
    return finish();
  }
  // A file without a settings table has nothing beside it that could follow it.
  const bool settings =
      sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &value, nullptr) == SQLITE_OK;
  const auto generation = [&]() -> std::optional<std::int64_t> {
    if (!settings) return 0;
    static const std::string generationKey(SqliteSettingsStore::KEY_BESIDE_GENERATION);
    Statement query(value, generationKey);
    const int rc = sqlite3_step(query.get());
    if (rc == SQLITE_DONE) return 0;
    if (rc != SQLITE_ROW) return std::nullopt;
    return sqlite3_column_type(query.get(), 0) == SQLITE_INTEGER ? sqlite3_column_int64(query.get(), 0) : 0;
  };
  // The database and the file beside it are read as one: in one read of the database, and
  // again when the writer took in what was beside meanwhile (its count then differs).
  for (int tries = 0; tries < 100; ++tries) {
    ledger.rows.clear();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    const std::optional<std::int64_t> seen = generation();
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(rows)) == SQLITE_ROW) ledger.rows.push_back(SqliteSettingsStore::ledgerRow(rows));
    sqlite3_reset(rows);
    if (rc != SQLITE_DONE || !seen) {
      ledger.failure = "cannot read the ledger in " + path + ": " + sqlite3_errmsg(db);
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return finish();
    }
    std::string bytes;
    if (settings) {
      const int fd = ::open((path + "-appends").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
      char block[64 * 1024];
      for (ssize_t got = 0; fd >= 0 && ((got = ::read(fd, block, sizeof block)) > 0 || (got < 0 && errno == EINTR));) {
        if (got > 0) bytes.append(block, static_cast<std::size_t>(got));
      }
      if (fd >= 0) ::close(fd);
    }
    bool unreadable = false;
    const std::int64_t lastId = ledger.rows.empty() ? 0 : ledger.rows.back().id;
    SqliteSettingsStore::Accepted beside = SqliteSettingsStore::acceptBeside(
        bytes, *seen, lastId, [&](const std::string& key, std::optional<SqliteSettingsStore::View>& view) {
          Statement query(value, key);
          const int step = sqlite3_step(query.get());
          if (step == SQLITE_DONE) {
            view = SqliteSettingsStore::View{{}, false, kHashAbsent};
          } else if (step == SQLITE_ROW && sqlite3_column_type(query.get(), 0) == SQLITE_TEXT) {
            const std::string text = columnText(query.get(), 0);
            view = SqliteSettingsStore::View{text, true, hashOn(kHashStart, text)};
          } else if (step != SQLITE_ROW) {
            unreadable = true;
          }
          return !unreadable;
        });
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (beside.unreadable) {
      ledger.failure = "cannot read the ledger in " + path + ": " + sqlite3_errmsg(db);
      return finish();
    }
    if (generation() == seen) {
      std::move(beside.rows.begin(), beside.rows.end(), std::back_inserter(ledger.rows));
      return finish();
    }
  }
  ledger.failure = "cannot read the ledger in " + path + ": it kept changing while it was read";
  return finish();
}

// ---- opening ----------------------------------------------------------------------------

OpenedSettings openSettingsFile(const std::string& dataDir, Log& log) {
  const std::filesystem::path path = std::filesystem::path(dataDir) / "settings.db";
  OpenedSettings opened;
  opened.path = path.string();
  const std::string madeFolder = makePrivateFolder(dataDir);
  try {
    auto store = std::make_unique<SqliteSettingsStore>(opened.path, log);
    store->keepAdditionsBeside(SqliteSettingsStore::BesideWrites::Mapped);
    opened.store = std::move(store);
  } catch (const std::exception& error) {
    opened.failure = !madeFolder.empty() ? "the folder cannot be made: " + madeFolder : error.what();
  }
  return opened;
}

std::unique_ptr<SettingsStore> openSettingsStore(const std::string& dataDir, Log& log) {
  OpenedSettings opened = openSettingsFile(dataDir, log);
  if (opened.store) return std::move(opened.store);
  log.writeNow("stored settings: cannot use " + opened.path + " (" + opened.failure +
               "); it is left as it is and settings are kept in memory for this run");
  return std::make_unique<MemorySettingsStore>();
}

}  // namespace platform
