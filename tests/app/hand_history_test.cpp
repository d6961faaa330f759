// The hand history file across kills: every ledger entry once, whole, in order.

#include "app/hand_history.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/memory_settings_store.h"
#include "tests/support/temp_dir.h"

namespace razuzo {
namespace {

using Json = nlohmann::ordered_json;

// The row's first field goes in as 0, yet the tests read back entries 1, 2, 3 in commit order, so
// an entry's number is not chosen here. The commit goes to the store directly, and the store's
// count of ledger commits is raised by hand beside it.
void addEntry(platform::SettingsStore& store, std::int64_t before, std::int64_t after) {
  store.commit({{}, platform::LedgerRow{0, before, after, Json{{"kind", "grant"}, {"amount", after - before}}.dump()}});
  ++store.ledgerCommits;
}

// The entry numbers of the file's lines; -1 for a line that is not a whole entry.
std::vector<std::int64_t> entriesIn(const std::string& path, std::string* text = nullptr) {
  std::ifstream in(path, std::ios::binary);
  std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (text) *text = all;
  std::vector<std::int64_t> entries;
  std::size_t start = 0;
  for (std::size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
    // With exceptions turned off a broken line parses to a discarded value, which is not an
    // object, so it becomes -1 instead of ending the test.
    const Json line = Json::parse(all.substr(start, end - start), nullptr, false);
    entries.push_back(line.is_object() && line.contains("entry") ? line["entry"].get<std::int64_t>() : -1);
  }
  if (start < all.size()) entries.push_back(-1);  // a last line with no end
  return entries;
}

struct KilledCase {
  const char* name;
  std::string leftInFile;  // what the killed run had written
  // The entry numbers expected once entry 5 has been added, with -1 for a line kept from the file
  // that is no entry.
  std::vector<std::int64_t> after;
};

void PrintTo(const KilledCase& c, std::ostream* out) { *out << c.name; }

class KilledHistory : public ::testing::TestWithParam<KilledCase> {};

TEST_P(KilledHistory, goesOnFromItsLastWholeLineWithEveryEntryOnce) {
  testing_support::TempDir dir;
  const std::string path = dir.file("rounds.jsonl");
  platform::MemorySettingsStore store;
  // Entries 1 to 4 stand for the earlier runs: 0 to 1000, 1000 to 2000 and so on. They must be
  // committed before open, since what is in the store by then does not count as this run's.
  for (int i = 0; i < 4; ++i) addEntry(store, 1000 * i, 1000 * (i + 1));
  { std::ofstream(path, std::ios::binary) << GetParam().leftInFile; }
  HandHistory history;
  ASSERT_TRUE(history.open(path, store));
  EXPECT_EQ(history.entries(), 0) << "entries of earlier runs are not this run's";
  addEntry(store, 4000, 5000);
  ASSERT_TRUE(history.catchUp(store));
  EXPECT_EQ(history.entries(), 1);
  EXPECT_EQ(entriesIn(path), GetParam().after);
}

// These two lines match what the test's first two addEntry calls commit, so a file holding them
// agrees with the store.
const std::string kLine1 = R"({"entry":1,"goldBefore":0,"goldAfter":1000,"kind":"grant","amount":1000})"
                           "\n";
const std::string kLine2 = R"({"entry":2,"goldBefore":1000,"goldAfter":2000,"kind":"grant","amount":1000})"
                           "\n";

// Where the file ends in a numbered entry, the missing ones up to 4 are filled in before 5; an
// empty file or a foreign last line gives no number to go on from, so only 5 is added. The cut at
// 30 characters leaves {"entry":2,"goldBefore":1000," which cannot be parsed.
INSTANTIATE_TEST_SUITE_P(
    HandHistory, KilledHistory,
    ::testing::Values(KilledCase{"aNewFileStartsWithThisRun", "", {5}},
                      KilledCase{"entriesCommittedJustBeforeTheKillAreWritten", kLine1 + kLine2, {1, 2, 3, 4, 5}},
                      KilledCase{
                          "aLineCutShortIsTakenOffAndWrittenWhole", kLine1 + kLine2.substr(0, 30), {1, 2, 3, 4, 5}},
                      KilledCase{"aFileOfEveryEntryGetsOnlyTheNewOne",
                                 kLine1 + kLine2 + R"({"entry":3})" + "\n" + R"({"entry":4})" + "\n",
                                 {1, 2, 3, 4, 5}},
                      KilledCase{"aLastLineOfAnotherShapeStartsWithThisRun", "not a history\n", {-1, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

// A store whose last rows are still held in memory, as on a full disk.
class HeldStore : public platform::MemorySettingsStore {
 public:
  std::int64_t saved = 0;
  std::int64_t savedLedgerEnd() override { return saved; }
};

TEST(HandHistory, anEntryHeldInMemoryIsCountedAtOnceButWrittenOnlyOnceItIsOnDisk) {
  testing_support::TempDir dir;
  const std::string path = dir.file("rounds.jsonl");
  HeldStore store;
  addEntry(store, 0, 1000);
  store.saved = 1;
  HandHistory history;
  ASSERT_TRUE(history.open(path, store));
  addEntry(store, 1000, 2000);
  addEntry(store, 2000, 3000);
  store.saved = 2;
  ASSERT_TRUE(history.catchUp(store));
  EXPECT_EQ(history.entries(), 2);
  EXPECT_EQ(entriesIn(path), (std::vector<std::int64_t>{2}));
  // Nothing is committed between the two catchUp calls; only the saved end moves from 2 to 3.
  // Entry 3 must still reach the file, and the count stays 2 because it was already counted while
  // held.
  store.saved = 3;
  ASSERT_TRUE(history.catchUp(store));
  EXPECT_EQ(history.entries(), 2);
  EXPECT_EQ(entriesIn(path), (std::vector<std::int64_t>{2, 3}));
}

}  // namespace
}  // namespace razuzo
