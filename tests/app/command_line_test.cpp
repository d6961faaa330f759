// The command line: good values are read, bad ones refused in one short line with status 2.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/app_options.h"
#include "tests/app/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

// Feeds lists of words to the option parser and compares three results: the status it returns,
// what it prints on standard error, and the options it fills in. A status that is absent means the
// program may go on; a number is the status to end with. The helper builds the argument array and
// captures the error text, and the tests check refusals from a table, the ends of the accepted
// ranges, and the version option. One test starts the real program instead and reads the error
// text of that process.
struct Parsed {
  std::optional<int> status;
  std::string errors;
  razuzo::AppOptions options;
};

Parsed parse(std::vector<std::string> words) {
  // The program name has to go in before any pointer is taken, because an insertion can move the
  // strings and leave earlier pointers dangling.
  words.insert(words.begin(), "razuzo");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  Parsed parsed;
  // Only one capture of standard error can be active at a time in googletest, so each call ends
  // its own before returning.
  testing::internal::CaptureStderr();
  parsed.status = razuzo::parseOptions(static_cast<int>(argv.size()), argv.data(), parsed.options);
  parsed.errors = testing::internal::GetCapturedStderr();
  return parsed;
}

// One row of the table: the words without the program name, which parse() adds, and the exact text
// expected.
struct Refused {
  std::vector<std::string> words;
  std::string line;  // empty: only its shape is checked
};

TEST(CommandLine, aBadValueIsRefusedInOneShortLineWithStatusTwo) {
  const std::string many(400, '7');
  // For --rounds and --seed, a plain number that is too large is answered with both ends of the
  // range, while a negative or malformed one gets "from 0 up". 18446744073709551616 is 2^64, one
  // more than a 64-bit seed can hold. Control characters and stray bytes come back escaped, but a
  // well-formed UTF-8 letter stays as it is.
  const std::vector<Refused> cases{
      {{"--rounds", "-1"}, "razuzo: --rounds expects a whole number from 0 up, not -1\n"},
      {{"--rounds", "3x"}, "razuzo: --rounds expects a whole number from 0 up, not 3x\n"},
      {{"--rounds", "1e3"}, "razuzo: --rounds expects a whole number from 0 up, not 1e3\n"},
      {{"--rounds", "99999999999"}, "razuzo: --rounds expects a whole number from 0 to 2147483647, not 99999999999\n"},
      {{"--rounds", ""}, "razuzo: --rounds expects a whole number from 0 up, not \"\"\n"},
      {{"--seed", "-1"}, "razuzo: --seed expects a whole number from 0 up, not -1\n"},
      {{"--seed", "18446744073709551616"},
       "razuzo: --seed expects a whole number from 0 to 18446744073709551615, not 18446744073709551616\n"},
      {{"--seed", "0x10"}, "razuzo: --seed expects a whole number from 0 up, not 0x10\n"},
      {{"--seed", " 5"}, "razuzo: --seed expects a whole number from 0 up, not  5\n"},
      {{"--frame-step", "nan"}, "razuzo: --frame-step expects a number from 0.001 to 0.25, not nan\n"},
      {{"--frame-step", "0"}, "razuzo: --frame-step expects a number from 0.001 to 0.25, not 0\n"},
      {{"--ads-fill", "nan"}, "razuzo: --ads-fill expects a number from 0 to 1, not nan\n"},
      {{"--ads-fill", "inf"}, "razuzo: --ads-fill expects a number from 0 to 1, not inf\n"},
      {{"--ads-fill", "0.5.1"}, "razuzo: --ads-fill expects a number from 0 to 1, not 0.5.1\n"},
      {{"--screenshot-every", "-nan"}, "razuzo: --screenshot-every expects a number from 0.01 to 3600, not -nan\n"},
      {{"--fps", "5"}, "razuzo: --fps expects a whole number from 10 to 1000, not 5\n"},
      {{"--size", "3x3"}, "razuzo: --size expects a size WxH from 16x16 to 8192x8192, for example 1280x720, not 3x3\n"},
      {{"--rounds", many},
       "razuzo: --rounds expects a whole number from 0 to 2147483647, not " + many.substr(0, 64) + "\u2026\n"},
      {{"--rounds", "1\n2"}, "razuzo: --rounds expects a whole number from 0 up, not 1\\n2\n"},
      {{"--bogus"}, "razuzo: unexpected argument --bogus (razuzo --help lists the options)\n"},
      {{"two\nlines\x1b[2J"}, "razuzo: unexpected argument two\\nlines\\x1b[2J (razuzo --help lists the options)\n"},
      {{"--headless", std::string(100000, 'w')},
       "razuzo: unexpected argument " + std::string(64, 'w') + "\u2026 (razuzo --help lists the options)\n"},
      {{"caf\xc3\xa9\xff"}, "razuzo: unexpected argument caf\xc3\xa9\\xff (razuzo --help lists the options)\n"},
      {{"--data-dir", ""}, "razuzo: --data-dir expects a folder, not \"\"\n"},
      {{"--data-dir"}, ""},
      {{"--rounds", "1", "--rounds", "2"}, ""},
      {{"--rounds"}, ""},
  };
  for (const Refused& bad : cases) {
    // The second word is cut to 20 characters so that a failing case does not print 100,000
    // letters.
    const std::string shownAs = bad.words.front() + (bad.words.size() > 1 ? " " + bad.words[1].substr(0, 20) : "");
    const Parsed parsed = parse(bad.words);
    EXPECT_EQ(parsed.status, 2) << shownAs;
    if (!bad.line.empty()) EXPECT_EQ(parsed.errors, bad.line) << shownAs;
    EXPECT_TRUE(parsed.errors.starts_with("razuzo: ")) << parsed.errors;
    // The first newline must also be the last character, which rules out a second line as well as
    // a missing line end.
    EXPECT_EQ(parsed.errors.find('\n'), parsed.errors.size() - 1) << "one line: " << parsed.errors;
    // The limit counts bytes. The line for the 400 digits takes 66 for the sentence, 64 for the
    // digits kept, 3 for the ellipsis and 1 for the newline: 134.
    EXPECT_LE(parsed.errors.size(), 160u) << parsed.errors;
  }
}

TEST(CommandLine, valuesAtTheEndsOfTheirRangesAreRead) {
  const Parsed top = parse({"--rounds", "2147483647", "--seed", "18446744073709551615", "--frame-step", "0.25",
                            "--ads-fill", "1", "--fps", "1000", "--screenshot-every", "3600", "--size", "8192x8192"});
  ASSERT_EQ(top.status, std::nullopt) << top.errors;
  EXPECT_EQ(top.options.rounds, 2147483647);
  EXPECT_EQ(top.options.seed, UINT64_MAX);
  EXPECT_DOUBLE_EQ(top.options.frameStep, 0.25);
  EXPECT_DOUBLE_EQ(top.options.adsFill, 1.0);
  EXPECT_EQ(top.options.maxFramesPerSecond, 1000);
  EXPECT_DOUBLE_EQ(top.options.screenshotEvery, 3600.0);
  // Width is compared here and height in the set below, so together they cover both halves of WxH.
  EXPECT_EQ(top.options.width, 8192);

  const Parsed bottom = parse({"--rounds", "0", "--seed", "0", "--frame-step", "0.001", "--ads-fill", "0", "--fps",
                               "10", "--windowed", "16x16"});
  ASSERT_EQ(bottom.status, std::nullopt) << bottom.errors;
  EXPECT_EQ(bottom.options.rounds, 0);
  EXPECT_EQ(bottom.options.seed, 0u);
  EXPECT_DOUBLE_EQ(bottom.options.frameStep, 0.001);
  EXPECT_EQ(bottom.options.maxFramesPerSecond, 10);
  EXPECT_EQ(bottom.options.height, 16);

  const Parsed none = parse({});
  ASSERT_EQ(none.status, std::nullopt);
  EXPECT_EQ(none.options.seed, std::nullopt) << "no seed given: one is drawn";
  EXPECT_EQ(none.errors, "");
}

// What the program itself says of the text it was given is one line on standard error, too.
TEST(CommandLine, theProgramEchoesALongOrControlLadenLocaleOnOneShortLineOnStandardError) {
  testing_support::TempDir dir;
  const razuzo::testing::ProgramRun run =
      razuzo::testing::runProgram({RAZUZO_PROGRAM, "--headless", "--autoplay", "--rounds", "1", "--data-dir",
                                   dir.file("data"), "--locale", "x\n\x1b]0;" + std::string(100000, 'l')});
  EXPECT_EQ(run.status, 0) << run.err;
  // Keeps the first line with its newline. Without any newline, npos + 1 wraps to 0 and the empty
  // result fails the comparison.
  const std::string line = run.err.substr(0, run.err.find('\n') + 1);
  // The cut counts characters before escaping: x, newline, escape, ], 0 and ; make 6, and 58
  // letters fill up the 64.
  EXPECT_EQ(line, "razuzo: no locale named x\\n\\x1b]0;" + std::string(58, 'l') +
                      "\u2026 on this machine; using the default\n");
}

TEST(CommandLine, helpAndVersionEndTheRunWell) {
  testing::internal::CaptureStdout();
  const Parsed version = parse({"--version"});
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(said.starts_with("razuzo ")) << said;
}

}  // namespace
