/*
 * Fills an AppOptions from the command line, or returns the status to stop with. Whole numbers,
 * decimals, sizes and the speed arrive as raw text in callbacks, which check it and throw through
 * refuse, so that a refusal names the option, what it takes and what was typed. The callbacks run
 * inside cli.parse and write through references, so the options and locals they write to must
 * outlive the parse. A refused command line can leave the options partly filled. The verify flag
 * and the size are copied over only after the parse has succeeded.
 */
#include "app/app_options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <functional>
#include <iostream>
#include <limits>
#include <sstream>

#include <fmt/format.h>

namespace razuzo {

namespace {

// One line, in the user's words: what the option takes and what it was given. Thrown from
// inside the parse, so that it ends the parse where it stands.
[[noreturn]] void refuse(const std::string& name, const std::string& wanted, const std::string& text) {
  // The type matters: parseOptions catches ValidationError apart from the parser's other errors
  // and prints its text without the hint about --help. For --fps 5 it reads: --fps expects a whole
  // number from 10 to 1000, not 5.
  throw CLI::ValidationError(fmt::format("{} expects {}, not {}", name, wanted, shownArgument(text)));
}

// Digits with an optional minus sign and nothing else: no spaces, no "0x", no "1e3".
template <class Int>
std::optional<Int> wholeNumber(const std::string& text) {
  Int number{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  // Both tests are needed: "12x" reads as 12 without an error but stops before the end. Empty
  // text, a number too big for Int, and a minus sign on an unsigned type give an error, so the
  // caller can't tell overflow from bad text by this result alone.
  if (error != std::errc() || stop != end) return std::nullopt;
  return number;
}

// Adds an option whose store is called only with a number from low to high, both included. The
// callback copies its captures because it runs during the parse, long after this function's
// parameters are gone.
template <class Int>
void addWhole(CLI::App& cli, const std::string& name, Int low, Int high, std::function<void(Int)> store,
              const std::string& description) {
  cli.add_option_function<std::string>(
         name,
         [=](const std::string& text) {
           const std::optional<Int> number = wholeNumber<Int>(text);
           if (number && *number >= low && *number <= high) return store(*number);
           // A range without a top of its own is "from 0 up", until the number passes the type's.
           const bool digitsOnly = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
           // A number that didn't fit Int comes back empty, so its digits are what show it was too
           // large. A minus sign makes digitsOnly false, so "-5" never counts as too large.
           const bool tooLarge = digitsOnly && (!number || *number > high);
           // For --rounds, "-5" is told "from 0 up", while 99999999999 is told "from 0 to
           // 2147483647", since there the top is what was broken. --fps has a top of its own,
           // 1000, and so names both ends every time.
           const bool openTop = high == std::numeric_limits<Int>::max() && !tooLarge;
           refuse(name,
                  openTop ? fmt::format("a whole number from {} up", low)
                          : fmt::format("a whole number from {} to {}", low, high),
                  text);
         },
         description)
      ->type_name("INT");
}

void addDecimal(CLI::App& cli, const std::string& name, double low, double high, double& target,
                const std::string& description) {
  // Only target is captured by reference, so it must still exist when the parse runs; the bounds
  // and the name are copied.
  cli.add_option_function<std::string>(
         name,
         [=, &target](const std::string& text) {
           // Read into a local first, so refused text leaves target at its earlier value.
           double number = 0.0;
           const char* end = text.data() + text.size();
           const auto [stop, error] = std::from_chars(text.data(), end, number);
           // from_chars reads "nan" and "inf" as numbers; no setting here means either.
           if (error == std::errc() && stop == end && std::isfinite(number) && number >= low && number <= high) {
             target = number;
             return;
           }
           refuse(name, fmt::format("a number from {} to {}", low, high), text);
         },
         description)
      ->type_name("NUMBER");
}

}  // namespace

// Walks the text once, taking a whole UTF-8 character or a single byte at each step. The limit
// counts characters of the input, not of the result: an escape such as \x1b takes four places but
// counts as one.
std::string shownArgument(const std::string& text, std::size_t longest) {
  // Keeps a refusal from ending in "not" with nothing after it.
  if (text.empty()) return "\"\"";
  std::string shown;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size();) {
    // Tested only while text is left, so text of exactly the longest length gets no ellipsis: with
    // a limit of 2, "ab" stays whole and "abc" becomes "ab…".
    if (characters == longest) return shown + "\u2026";
    const auto byte = static_cast<unsigned char>(text[i]);
    // A whole UTF-8 character passes as it is; a stray byte is shown by its number.
    std::size_t length = byte < 0x80           ? 1
                         : (byte >> 5) == 0x6  ? 2
                         : (byte >> 4) == 0xE  ? 3
                         : (byte >> 3) == 0x1E ? 4
                                               : 0;
    // Each following byte must start with the bits 10. A cut or broken sequence sets length to 0,
    // which also ends the loop, and then only its first byte is escaped: 0xC3 before "a" shows as
    // \xc3a.
    for (std::size_t k = 1; length > 0 && k < length; ++k) {
      if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) length = 0;
    }
    ++characters;
    if (length > 1) {
      shown.append(text, i, length);
      i += length;
      continue;
    }
    ++i;
    switch (byte) {
      case '\n': shown += "\\n"; break;
      case '\r': shown += "\\r"; break;
      case '\t': shown += "\\t"; break;
      // Doubled, so that a typed backslash and n can be told from a real line break.
      case '\\': shown += "\\\\"; break;
      default:
        // Nor may a line break or a terminal's control code pass through.
        if (byte < 0x20 || byte >= 0x7f) {
          shown += fmt::format("\\x{:02x}", byte);
        } else {
          shown += static_cast<char>(byte);
        }
    }
  }
  return shown;
}

std::optional<std::pair<int, int>> parseSize(const std::string& text) {
  int width = 0;
  int height = 0;
  char x = 0;
  std::istringstream in(text);
  // The off-screen surface is one allocation of width x height pixels: keep it sane.
  constexpr int kLargest = 8192;
  // The eof test refuses anything after the height, as in "1280x720p". A number too big for int
  // fails the read itself; a negative one gets through here and falls to the range test below.
  if (!(in >> width >> x >> height) || (x != 'x' && x != 'X') || !in.eof()) return std::nullopt;
  if (width < 16 || height < 16 || width > kLargest || height > kLargest) return std::nullopt;
  return std::pair{width, height};
}

std::optional<int> parseOptions(int argc, char** argv, AppOptions& options) {
  CLI::App cli{"Razuzo: Vietnamese blackjack against the dealer, with four bots at the table.", "razuzo"};
  cli.set_version_flag("--version", std::string("razuzo ") + RAZUZO_VERSION);
  cli.footer(
      "The rules alone: razuzo advise --help (the exact value of each choice), "
      "razuzo simulate --help (rounds as fast as the machine allows).");
  cli.add_flag("--headless", options.headless,
               "Run without a window on the virtual clock, as fast as the machine allows");
  cli.add_flag("--autoplay", options.autoplay, "Let the user's seat play by itself");
  addWhole<int>(
      cli, "--rounds", 0, std::numeric_limits<int>::max(), [&](int n) { options.rounds = n; },
      "Stop after this many rounds have ended");
  // Zero is a seed like any other: the field is optional, so "not given" stays distinct from 0.
  addWhole<std::uint64_t>(
      cli, "--seed", 0, std::numeric_limits<std::uint64_t>::max(), [&](std::uint64_t n) { options.seed = n; },
      "Make the whole run repeatable: shuffles, bots and delays");
  cli.add_option_function<std::string>(
         "--data-dir",
         [&options](const std::string& text) {
           // An empty name would quietly mean the player's own folder.
           if (text.empty()) refuse("--data-dir", "a folder", text);
           options.dataDir = text;
         },
         "Folder for the stored settings and the log")
      ->type_name("FOLDER");
  cli.add_option("--round-log", options.roundLog, "Append one JSON line per finished round (a hand history)");
  cli.add_option("--sound-log", options.soundLog,
                 "Window: write one line per sound started or stopped, at the sample of the output it starts on");
  cli.add_option("--locale", options.locale, "Locale for money text, for example en_US.UTF-8");
  // The bounds mean 4 to 1000 frames per virtual second; the default of 1/64 lies between them.
  addDecimal(cli, "--frame-step", 0.001, 0.25, options.frameStep, "Seconds per frame of the virtual clock");
  cli.add_flag("--verbose", options.verbose, "Echo the game's log lines to stderr");
  cli.add_option("--screenshot", options.screenshotDir, "Write PNG frames rendered off-screen into this folder");
  addDecimal(cli, "--screenshot-every", 0.01, 3600.0, options.screenshotEvery,
             "Seconds of table time between two frames");
  std::optional<std::pair<int, int>> size;
  // Both names fill the same size. The name is captured by value because the loop variable is gone
  // by the time the callbacks run.
  for (const char* name : {"--size", "--windowed"}) {
    cli.add_option_function<std::string>(
           name,
           [&size, name](const std::string& text) {
             size = parseSize(text);
             // refuse throws, so after a successful parse an empty size can only mean that neither
             // option was given.
             if (!size) refuse(name, "a size WxH from 16x16 to 8192x8192, for example 1280x720", text);
           },
           std::string(name) == "--size"
               ? "Headless: the screen WxH the table is laid out and drawn for (default 1280x720)"
               : "The window's size WxH (default 1280x720)")
        ->type_name("WxH");
  }
  cli.add_flag("--fullscreen", options.fullscreen, "Play on the whole screen");
  addWhole<int>(
      cli, "--fps", 10, 1000, [&](int n) { options.maxFramesPerSecond = n; }, "The window's frame cap (default 60)");
  addDecimal(cli, "--ads-fill", 0.0, 1.0, options.adsFill,
             "Share of ad requests (0 to 1) that fail, to see the refusals");
  cli.add_flag("--no-ads", options.noAds, "No banner and no interstitial; free gold still pays through the video");
  cli.add_flag("--audit-ledger", options.auditLedger,
               "Headless: at the end, check the whole gold ledger to the gold piece and print the result");
  cli.add_option("--export-csv", options.exportCsv, "Write the gold ledger as CSV (one row per entry) to this file")
      ->type_name("FILE");
  cli.add_option_function<std::string>(
         "--speed",
         [&options](const std::string& text) {
           if (text != "1" && text != "2" && text != "4") refuse("--speed", "1, 2 or 4", text);
           // The text is exactly one digit here, so '4' - '0' gives 4.
           options.speed = text[0] - '0';
         },
         "The table's speed for this run: 1, 2 or 4 (default: the one chosen in the settings)")
      ->type_name("1|2|4");
  // For measuring what the settings file costs: the same run, its gold kept nowhere.
  cli.add_flag("--settings-in-memory", options.settingsInMemory)->group("");
  cli.add_flag("--statistics", options.statistics,
               "Print the statistics of the gold ledger, this run's and all time's");
  CLI::App* verify = cli.add_subcommand(
      "verify", "Rebuild every round's deck from the ledger's kept secrets and check each card dealt");
  verify
      ->add_option("--ledger", options.verifyLedger, "A data folder, its settings.db, or a hand history (--round-log)")
      ->type_name("FILE");
  // ValidationError and ExtrasError derive from ParseError, so the general handler has to come
  // last or it would take their cases.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ValidationError& error) {
    // Only the readers above raise these: their line says all there is to say.
    std::cerr << "razuzo: " << error.what() << "\n";
    return 2;
  } catch (const CLI::ExtrasError&) {
    const std::vector<std::string> extras = cli.remaining();
    // Only the first leftover is named, and front() needs a list that isn't empty.
    std::cerr << "razuzo: unexpected argument " << shownArgument(extras.empty() ? "" : extras.front())
              << " (razuzo --help lists the options)\n";
    return 2;
  } catch (const CLI::ParseError& error) {
    // --help and --version arrive this way too, and end the run well.
    if (error.get_exit_code() == 0) return cli.exit(error, std::cout, std::cerr);
    // The parser's own words may quote what was typed: shown like any echoed text.
    std::cerr << "razuzo: " << shownArgument(error.what(), 200) << " (razuzo --help lists the options)\n";
    return 2;
  }
  options.verify = verify->parsed();
  if (size) {
    options.width = size->first;
    options.height = size->second;
    // Lets later code tell a typed 1280x720 from the default of the same numbers.
    options.sizeGiven = true;
  }
  // No status means that the program should go on with the options as filled.
  return std::nullopt;
}

}  // namespace razuzo
