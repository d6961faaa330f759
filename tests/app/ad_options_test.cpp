/*
 * Checks how parseOptions reads the advertising options: the defaults, a valid pair and refused
 * shares. It returns nullopt when the words are accepted and a number when they are refused.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/app_options.h"

namespace {

std::optional<int> parse(std::vector<std::string> words, razuzo::AppOptions& options) {
  words.insert(words.begin(), "razuzo");
  std::vector<char*> argv;
  // argv points into words, so words must stay unchanged until parseOptions returns.
  for (std::string& word : words) argv.push_back(word.data());
  return razuzo::parseOptions(static_cast<int>(argv.size()), argv.data(), options);
}

TEST(AdOptions, theFailingShareAndTheOffSwitchAreReadAndAShareOutsideZeroToOneIsRefused) {
  razuzo::AppOptions plain;
  EXPECT_EQ(parse({}, plain), std::nullopt);
  EXPECT_DOUBLE_EQ(plain.adsFill, 0.0);
  EXPECT_FALSE(plain.noAds);

  razuzo::AppOptions set;
  EXPECT_EQ(parse({"--ads-fill", "0.25", "--no-ads"}, set), std::nullopt);
  EXPECT_DOUBLE_EQ(set.adsFill, 0.25);
  EXPECT_TRUE(set.noAds);

  // One share above 1, one below 0, and one that is no number.
  for (const char* bad : {"1.5", "-0.1", "half"}) {
    razuzo::AppOptions refused;
    testing::internal::CaptureStderr();
    EXPECT_NE(parse({"--ads-fill", bad}, refused), std::nullopt) << bad;
    testing::internal::GetCapturedStderr();
  }
}

}  // namespace
