/*
 * Tops up the stored user of seat 0 when the money is zero or below, then opens the table scene
 * whether or not anything was granted.
 */
#include "app/lobby_stand_in.h"

#include "platform/engine.h"
#include "rules/const.h"
#include "rules/user.h"
#include "shell/table_scene.h"

namespace razuzo {

void LobbyStandIn::start() {
  auto& settings = engine().settings();
  const std::string key = Const::keyPlayer(0);
  std::optional<User> user = User::fromStoredText(settings.getString(key, Const::USER_DUMMY));
  // When no user comes back from the stored text, nothing is granted or written.
  if (user && user->money <= 0) {
    user->money += Const::MONEY_REWARD_VIDEO_ADS;
    settings.setString(key, user->toJson());
    ++grants;
    engine().log().write("lobby: granted " + std::to_string(Const::MONEY_REWARD_VIDEO_ADS) + " gold for a rewarded video");
  }
  engine().loadScene(kTableSceneName);
}

void buildLobbyStandIn(platform::Engine& engine) { engine.createObject("lobby").addComponent<LobbyStandIn>(); }

}  // namespace razuzo
