#pragma once
// A round told in one sentence, for the lobby's notice after a round that was settled
// without the player (they left it, or the game was closed or killed in it): the stake,
// what the hand did, what the dealer had and the gold it made.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {
class SettingsStore;
}

namespace razuzo {

struct RoundRecord;

class RoundStory {
 public:
  // "Your last round was played out: you bet 12,000 and stood on 18, the dealer made 20.
  // -12,000". `entry` is the round's journal entry, `laterCredit` gold the settlement paid
  // the user that the entry does not hold yet.
  static std::string lastRound(const RoundRecord& round, const nlohmann::ordered_json& entry, std::int64_t laterCredit);
  // Leaves `text` for the lobby to show once, after any notice it has not shown yet.
  static void leaveLobbyNotice(platform::SettingsStore& store, const std::string& text);
};

}  // namespace razuzo
