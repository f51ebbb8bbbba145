// The desktop player: the game's application object in an SDL window, with the game's debug
// script commands (GameScriptCommands.h).
#include <memory>

#include "GameApplication.h"
#include "GameScriptCommands.h"
#include "SdlPlayer.h"

int main(int argc, char** argv) {
  return SdlPlayer::main(
      argc, argv, [] { return std::make_unique<GameApplication>(); }, addGameScriptCommands);
}
