#include "GameParams.h"

#include "Engine.h"
#include "GLView.h"
#include "Log.h"
#include "ObjectArray.h"
#include "Player.h"

namespace {
GameParams* sharedParams = nullptr;

// The profile's sub-game mode: the language of the word lists.
int profileLanguage() {
  Player* player = Player::sharedPlayer();
  return player ? player->subGameMode : 0;
}
}  // namespace

GameParams* GameParams::sharedManager() {
  if (!sharedParams) {
    sharedParams = new GameParams();
    if (!sharedParams->init()) {
      sharedParams->release();
      sharedParams = nullptr;
    }
  }
  return sharedParams;
}

GameParams::~GameParams() = default;

bool GameParams::init() {
  initGameBoard();
  gameModeInitialized = 0;
  usedWordLists.reset();
  return true;
}

void GameParams::initGameBoard() { lettersNode = nullptr; }

void GameParams::setGameLevel(int level) { setGameLevelForLanguage(level, profileLanguage()); }

void GameParams::setGameLevelForLanguage(int /*level*/, int languageCode) {
  ENGINE_ASSERT(gameModeInitialized != 0, "gameMode not initialized");
  language = languageCode;
  switch (language) {
    case 1:
      minWords = 18;
      wordCount = 21;
      break;
    case 2:
    case 3:
    case 4:
      minWords = 30;
      wordCount = 40;
      break;
    case 5:
      minWords = 16;
      wordCount = 20;
      break;
    default:  // an unknown language keeps the counts it had
      break;
  }
  rows = 11;
  cols = 11;
  tileSize = 29.0f;
  halfTile = 14.5f;
  // The board is centred on the 320 × 480 design screen, less a margin of one tile; the products
  // and the first difference are single precision, the rest double, as the layout was tuned.
  float spanX = static_cast<float>(cols - 2) * tileSize;
  float spanY = static_cast<float>(rows - 2) * tileSize;
  double x = static_cast<double>(320.0f - spanX) * 0.5 - 29;
  double y = static_cast<double>(480.0f - spanY) * 0.5 - 29 - 25;
  if (Engine::get().view().getDesignResolutionSize().height == 568.0f) y -= 20;
  boardOrigin = Point(static_cast<float>(x), static_cast<float>(y));
}
