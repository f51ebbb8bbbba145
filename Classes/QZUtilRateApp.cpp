// QZUtil's rating request lives with the game: it reads the profile and calls the Java bridge.
#include "GameApplication.h"
#include "JavaBridge.h"
#include "Player.h"
#include "QZUtil.h"

void (*QZUtil::rateAppRequest)() = [] { JavaBridge::current().rateApp(); };

void QZUtil::checkAndRateApp() {
  Player* player = Player::sharedPlayer();
  if (!player || player->isGameRated) return;
  if (player->gamePlayed % 5 == 0) {
    if (rateAppRequest) rateAppRequest();
    // The foreground handler takes a long enough absence after this as a rating.
    player->setRateRequestTime(static_cast<int>(GameApplication::currentTime()));
  }
}
