/*
 * Decides when an achievement of the fixed table is earned, records it once and queues its pop-up,
 * and supplies the texts for the achievements list. The two unlock methods scan the table and hand
 * a row whose rule holds to recordStatusAndPopUpWithLayer, which writes the profile, sets the
 * in-memory flag, works out a start time and calls showPopUp. The flags are loaded from the
 * profile in init and consulted from then on, so an unlock has to update both copies. The start
 * time of the last scheduled pop-up links one unlock to the next.
 */
#include "Achievement.h"

#include <cstdlib>
#include <ctime>

#include "ActionInstant.h"
#include "ActionInterval.h"
#include "Color.h"
#include "LabelTTF.h"
#include "LocalizedString.h"
#include "Log.h"
#include "Node.h"
#include "ObjectArray.h"
#include "Player.h"
#include "QZCSVFileReader.h"
#include "QZRemoveFromParentAndCleanUp.h"
#include "QZUtil.h"
#include "Sprite.h"
#include "StringObject.h"

namespace {

// Short aliases for the table below. A row's index is its identity: it selects the unlock flag and
// is the number handed to the profile, so inserting, removing or reordering rows would attach
// stored unlocks to other achievements.
constexpr AchievementRow::Kind kGamesPlayed = AchievementRow::kGamesPlayed;
constexpr AchievementRow::Kind kGallerySet = AchievementRow::kGallerySet;

// Titles are shown exactly as they stand here.
const AchievementRow kTable[Achievement::kAchievementCount] = {
    {"1st Game Completed", kGamesPlayed, 1, ""},                                  // 0
    {"10 Games Completed", kGamesPlayed, 10, ""},                                 // 1
    {"100 Games Completed", kGamesPlayed, 100, ""},                               // 2
    {"1000 Games Completed", kGamesPlayed, 1000, ""},                             // 3
    {"5000 Games Completed", kGamesPlayed, 5000, ""},                             // 4
    {"10000 Games Completed", kGamesPlayed, 10000, ""},                           // 5
    {"You just wander around the space", kGallerySet, 1, "0,103,104,689,1187"},   // 6
    {"Toilet Buddy", kGallerySet, 1, "220,218,1034,393"},                         // 7
    {"Computer Geek", kGallerySet, 1, "67,370"},                                  // 8
    {"You just made a chocolate cake", kGallerySet, 1, "154,176"},                // 9
    {"Golf Buddy", kGallerySet, 1, "582,592"},                                    // 10
    {"Pets lover", kGallerySet, 1, "419,666,378,661,390"},                        // 11
    {"Chicken Soup", kGallerySet, 1, "293,411,609"},                              // 12
    {"Sweet Tooth", kGallerySet, 1, "544,176,1102,562,184"},                      // 13
    {"Happy Brithday", kGallerySet, 1, "189,285"},                                // 14
    {"It's Christmas!", kGallerySet, 1, "230,461,1079,1165"},                     // 15
    {"Valentine's Day", kGallerySet, 1, "263,193,310,153"},                       // 16
    {"Easter", kGallerySet, 1, "763,377,463"},                                    // 17
    {"Take care of the baby!", kGallerySet, 1, "831,864,558,619"},                // 18
    {"Baby in car", kGallerySet, 1, "199,6"},                                     // 19
    {"Zoo keeper", kGallerySet, 1, "51,352,83,503,7"},                            // 20
    {"Insect collector", kGallerySet, 1, "133,76,204,197"},                       // 21
    {"I am a bookworm", kGallerySet, 1, "547,364,294"},                           // 22
    {"Make me breakfast", kGallerySet, 1, "975,1212,1142,887,601"},               // 23
    {"Handyman's tools", kGallerySet, 1, "113,1210,413,46,107"},                  // 24
    {"Arctic", kGallerySet, 1, "48,359,656"},                                     // 25
    {"Wild Animals", kGallerySet, 1, "357,352,360,504,708"},                      // 26
    {"Fruit is good", kGallerySet, 1, "35,37,190,443,683"},                       // 27
    {"Good for your health", kGallerySet, 1, "509,605,49,659,846"},               // 28
    {"Handle with care!", kGallerySet, 1, "958,314,294,831"},                     // 29
    {"Do you like sports?", kGallerySet, 1, "18,21,23,398,773"},                  // 30
    {"They looks pretty on you", kGallerySet, 1, "311,415,935"},                  // 31
    {"Do you need a delivery?", kGallerySet, 1, "74,67,22,210,26"},               // 32
    {"Seat back and relax", kGallerySet, 1, "804,420,643,644,68"},                // 33
    {"Happy New Year", kGallerySet, 1, "1092,641"},                               // 34
    {"Natural Phenomena", kGallerySet, 1, "990,124,1066,1054,622"},               // 35
    {"Are they real?", kGallerySet, 1, "717,991,9,1099"},                         // 36
    {"Check out the mirror", kGallerySet, 1, "183,786,182,844"},                  // 37
    {"Mom wants you to do some clean up", kGallerySet, 1, "36,300,217"},          // 38
    {"Party! Party! Party!", kGallerySet, 1, "1092,57,58,468,1000"},              // 39
    {"Let's play a game", kGallerySet, 1, "468,40,224"},                          // 40
    {"I am a gardener", kGallerySet, 1, "542,192,193,318,962"},                   // 41
    {"Let's go for a run", kGallerySet, 1, "242,14"},                             // 42
    {"I need to catch a flight", kGallerySet, 1, "10,787,167"},                   // 43
    {"You see them in my office?", kGallerySet, 1, "34,1076,548,549"},            // 44
    {"Little help for a school kid", kGallerySet, 1, "868,673,676,703,1136"},     // 45
    {"Need some sleep", kGallerySet, 1, "846,477"},                               // 46
    {"Put that on your head", kGallerySet, 1, "337,427,417,974"},                 // 47
    {"How about some seasoning?", kGallerySet, 1, "668,449,670,1071"},            // 48
    {"Aye Aye Captain!", kGallerySet, 1, "1,1214,969,752"},                       // 49
    {"My foot hurts", kGallerySet, 1, "1207,1019,1055,365"},                      // 50
    {"Diamonds are forever", kGallerySet, 1, "765,310"},                          // 51
    {"Blown me away", kGallerySet, 1, "1109,664,2"},                              // 52
    {"For your safety", kGallerySet, 1, "273,391,39,440"},                        // 53
    {"Where did I parked my car?", kGallerySet, 1, "879,6,910"},                  // 54
    {"It's a good movie", kGallerySet, 1, "895,439,644,25"},                      // 55
    {"Enjoy the music", kGallerySet, 1, "249,254,257,265,981,337"},               // 56
    {"Rocket science", kGallerySet, 1, "353,694,690"},                            // 57
    {"That's scary", kGallerySet, 1, "1070,966"},                                 // 58
    {"Happy Holloween", kGallerySet, 1, "966,1116,544"},                          // 59
    {"I don't want to get sick", kGallerySet, 1, "795,1051,846"},                 // 60
    {"Sharp shooter", kGallerySet, 1, "1154,746,1194,635"},                       // 61
    {"Perfect 300", kGallerySet, 1, "108,398"},                                   // 62
    {"You need more practice for 147", kGallerySet, 5, "1164"},                   // 63
    {"That's hot!", kGallerySet, 1, "64,63,238,1187"},                            // 64
    {"I do bite", kGallerySet, 1, "81,704,1065"},                                 // 65
    {"You are so funny", kGallerySet, 1, "902,831,809,918"},                      // 66
    {"Time to wake up", kGallerySet, 1, "846,681,450,371"},                       // 67
    {"A royal family", kGallerySet, 1, "921,646,1004"},                           // 68
    {"Outdated technologies", kGallerySet, 1, "125,136,187,583"},                 // 69
    {"How's the weather?", kGallerySet, 1, "346,124,1166,279"},                   // 70
    {"Washing up", kGallerySet, 1, "450,371,594"},                                // 71
    {"TV time", kGallerySet, 1, "804,68,210,42,1111"},                            // 72
    {"They don't work very well together", kGallerySet, 1, "419,82,684,66,352"},  // 73
    {"Show me the money!", kGallerySet, 1, "225,998,969,1214"},                   // 74
    {"Lots of candies", kGallerySet, 1, "562,545,600"},                           // 75
    {"You don't transport on this everyday", kGallerySet, 1, "10,997,876,13,1"},  // 76
    {"Are you nut people?", kGallerySet, 1, "587,804,983,501"},                   // 77
    {"Healthy diet", kGallerySet, 1, "509,602,1139,397"},                         // 78
    {"Let's go to war!", kGallerySet, 1, "202,205,1154,2,1109,33"},               // 79
    {"Enjoy the undersea world", kGallerySet, 1, "539,912,595,735,741"},          // 80
    {"Make me coffee", kGallerySet, 1, "972,87,185,403"},                         // 81
    {"Asia Cuisine", kGallerySet, 1, "147,401,316,407,653"},                      // 82
    {"Tourism guide", kGallerySet, 1, "164,165,482"},                             // 83
    {"That's how you send mail", kGallerySet, 1, "1038,1180,942,67"},             // 84
    {"Bad for your health", kGallerySet, 1, "1111,545,643,777,832"},              // 85
    {"It's freezing out there", kGallerySet, 1, "244,1165,1166,907,660"},         // 86
    {"Don't cry", kGallerySet, 1, "69,199,557,439"},                              // 87
    {"Going up?", kGallerySet, 1, "586,585,572"},                                 // 88
    {"Please write that down", kGallerySet, 1, "674,685,50"},                     // 89
    {"I need a cold drink", kGallerySet, 1, "58,57,43,42"},                       // 90
    {"Do you paint?", kGallerySet, 1, "1082,1084,131"},                           // 91
    {"Treasure hunter", kGallerySet, 1, "1106,1214,998,969"},                     // 92
    {"It's a crime scene", kGallerySet, 1, "347,829,205,654,1158"},               // 93
    {"A musical band", kGallerySet, 1, "255,258,252,266,268"},                    // 94
    {"Biggest toilet for cats", kGallerySet, 3, "430,882,221"},                   // 95
    {"Please count on me", kGallerySet, 1, "4,748,948"},                          // 96
};

// Cuts the text at its commas: "67,370" gives 67 and 370, and "" gives an empty list. The text
// must not be null, because a std::string is built from it.
std::vector<int> parseIds(const char* text) {
  std::vector<int> ids;
  std::string s = text;
  size_t start = 0;
  while (start < s.size()) {
    // Without a further comma the number runs to the end of the text; start then becomes size + 1,
    // which ends the loop. Empty pieces, as in "1,,2", are skipped instead of being read as 0.
    size_t comma = s.find(',', start);
    if (comma == std::string::npos) comma = s.size();
    if (comma > start) ids.push_back(std::atoi(s.substr(start, comma - start).c_str()));
    start = comma + 1;
  }
  return ids;
}

// Parses the whole table on the first call and keeps the result for the rest of the run, so
// references into it stay valid. Entry n belongs to kTable[n]; games-played rows have an empty
// list, which keeps the indexes aligned.
const std::vector<std::vector<int>>& parsedIds() {
  static const std::vector<std::vector<int>> ids = [] {
    std::vector<std::vector<int>> all;
    for (const AchievementRow& row : kTable) all.push_back(parseIds(row.pictureIds));
    return all;
  }();
  return ids;
}

// Holds the reference made by new; purgeSharedManager releases it.
Achievement* instance = nullptr;

// A pop-up is on the move or on show for 1.5 + 3 + 1.5 = 6 seconds. That has to stay below
// Achievement::kPopUpSpacing (7), or pop-ups of one burst would overlap.
constexpr float kSlideSeconds = 1.5f;
constexpr float kShowSeconds = 3.0f;
constexpr int kPopUpZOrder = 9999;
constexpr float kTitleFontSize = 16;

}  // namespace

// A failed init drops the object again and returns null, so callers check the result and a later
// call makes a new attempt.
Achievement* Achievement::sharedManager() {
  if (!instance) {
    instance = new Achievement();
    if (!instance->init()) {
      instance->release();
      instance = nullptr;
    }
  }
  return instance;
}

// The pop-up schedule and a replaced clock belong to the object, so a new manager starts without
// them. Pointers obtained earlier must not be used after this unless they were retained.
void Achievement::purgeSharedManager() {
  if (instance) instance->release();
  instance = nullptr;
}

Achievement::~Achievement() = default;

bool Achievement::init() {
  Player* player = Player::sharedPlayer();
  // Copies all 500 flags, although the table has only 97 rows; the higher ones can be seen only
  // through isUnlocked.
  for (int n = 0; n < kFlagCount; ++n) unlockedFlags_[n] = player->isAchievementUnlocked(n);
  // A table that could not be read does not fail init: unlocking works without it, and
  // wordOfPicture checks for null.
  galleryTable_ = QZCSVFileReader::readFile("gallery", true);
  return true;
}

const AchievementRow* Achievement::rowAt(int row) {
  if (row < 0 || row >= kAchievementCount) return nullptr;
  return &kTable[row];
}

// Rows outside the table share one static empty list, so that the returned reference is valid for
// them too.
const std::vector<int>& Achievement::pictureIdsOf(int row) {
  static const std::vector<int> none;
  if (row < 0 || row >= kAchievementCount) return none;
  return parsedIds()[row];
}

// Stops at the end of the table, so a stored flag in 97 … 499 does not raise the count.
int Achievement::unlockedAchievementCount() const {
  int count = 0;
  for (int n = 0; n < kAchievementCount; ++n)
    if (unlockedFlags_[n]) ++count;
  return count;
}

bool Achievement::isUnlocked(int row) const { return row >= 0 && row < kFlagCount && unlockedFlags_[row]; }

// Returns the table's own spelling, which callers translate. AchievementCells takes "" to mean
// that the row is locked and leaves it out, so a table title must not be empty.
std::string Achievement::unlockedAchievementTitle(int row) const {
  if (row < 0 || row >= kAchievementCount || !unlockedFlags_[row]) return "";
  return kTable[row].title;
}

// The picture id is used directly as the row index of the gallery table, and the column picks the
// field within that row. An id or column out of range is logged and gives "", so the list can
// still be shown with a gap.
std::string Achievement::wordOfPicture(int pictureId, int column) const {
  if (!galleryTable_ || pictureId < 0 || static_cast<size_t>(pictureId) >= galleryTable_->count()) {
    logMessage(LogLevel::Error, "Achievement", "Achievement: picture id %d is not in the gallery table", pictureId);
    return "";
  }
  auto* fields = galleryTable_->at<ObjectArray>(static_cast<size_t>(pictureId));
  if (!fields || column < 0 || static_cast<size_t>(column) >= fields->count()) {
    logMessage(LogLevel::Error, "Achievement", "Achievement: gallery row %d has no column %d", pictureId, column);
    return "";
  }
  auto* word = fields->at<StringObject>(static_cast<size_t>(column));
  return word ? word->getString() : "";
}

// Does not look at the unlock flag: a locked row gives its words as well, so the caller has to
// filter, as AchievementCells does by title.
std::string Achievement::unlockedAchievementObjects(int row) const {
  const AchievementRow* entry = rowAt(row);
  if (!entry) return "";
  if (entry->kind == kGamesPlayed) return "Awarded";
  // The profile's subGameMode serves as the column number in the gallery table.
  int column = Player::sharedPlayer()->subGameMode;
  std::string text;
  const std::vector<int>& ids = pictureIdsOf(row);
  for (size_t i = 0; i < ids.size(); ++i) {
    // Four pictures give "a + b + c", a line break, then " + d". Only index 3 breaks the line, so
    // a fifth and sixth word follow on the second line.
    if (i == 3)
      text += "\n + ";
    else if (i > 0)
      text += " + ";
    text += wordOfPicture(ids[i], column);
  }
  return text;
}

// Compares with >= and looks at every locked row, so a count that jumps past a threshold still
// earns it. With nothing unlocked yet, played = 100 unlocks rows 0, 1 and 2 in one call, and their
// pop-ups are queued one after another.
void Achievement::unlockAchievementWithGamePlayed(Node* layer, int played) {
  for (int row = 0; row < kAchievementCount; ++row) {
    if (unlockedFlags_[row] || kTable[row].kind != kGamesPlayed) continue;
    if (played >= kTable[row].threshold) recordStatusAndPopUpWithLayer(layer, row);
  }
}

// Solve counts are read from the profile, including the one for pictureId, so the caller must have
// stored the new solve before calling for it to count.
void Achievement::unlockAchievementWithGallery(Node* layer, int pictureId) {
  Player* player = Player::sharedPlayer();
  for (int row = 0; row < kAchievementCount; ++row) {
    if (unlockedFlags_[row] || kTable[row].kind != kGallerySet) continue;
    const std::vector<int>& ids = parsedIds()[row];
    // Only a set that contains this picture can have been completed by it; the others are passed
    // over before their counts are read from the profile. A row without ids would stop here too,
    // and so could not pass as complete.
    bool holds = false;
    for (int id : ids) holds = holds || id == pictureId;
    if (!holds) continue;
    bool complete = true;
    for (int id : ids) {
      // The threshold applies to each picture, not to their sum. Row 95 needs 3 solves each of
      // 430, 882 and 221: counts of 3, 3 and 2 leave it locked, while 3, 3 and 3 unlock it.
      if (player->readGallerySolved(id) < kTable[row].threshold) {
        complete = false;
        break;
      }
    }
    if (complete) recordStatusAndPopUpWithLayer(layer, row);
  }
}

// Both unlock methods end here. The unlock is stored before anything is drawn, so a missing layer
// or image costs only the pop-up, not the achievement.
void Achievement::recordStatusAndPopUpWithLayer(Node* layer, int row) {
  if (row < 0 || row >= kAchievementCount) {
    logMessage(LogLevel::Error, "Achievement", "Achievement: row %d is not in the table", row);
    return;
  }
  // Keeps a repeated call from writing the profile again and queuing a second pop-up.
  if (unlockedFlags_[row]) return;
  Player::sharedPlayer()->unlockAchievement(row);
  // init is the only other place that fills the flags, so without this line the same achievement
  // would be announced again at the next check.
  unlockedFlags_[row] = true;

  long t = now();
  // The new pop-up starts 7 seconds after the previous start, or at once if that moment has
  // passed. With the last start at 100, a call at 100 waits 7 and moves the start to 107; another
  // call at 100 then waits 107 + 7 - 100 = 14. A call at 108 instead of these gives 100 + 7 - 108
  // = -1, which the next line raises to 0.
  long delay = lastPopUpStart_ + 9 < t ? 0 : lastPopUpStart_ + kPopUpSpacing - t;
  if (delay < 0) delay = 0;
  lastPopUpStart_ = t + delay;

  // The start time has already been moved on, so an unlock without a layer still takes up its slot
  // and delays the next pop-up.
  if (!layer) {
    logMessage(LogLevel::Error, "Achievement", "Achievement: \"%s\" unlocked without a layer for its pop-up",
               kTable[row].title);
    return;
  }
  showPopUp(layer, row, static_cast<float>(delay));
}

// Builds the sprite just above the screen and leaves the rest to one action sequence, which also
// removes it; nothing here keeps a pointer to it. Without its image there is no pop-up.
void Achievement::showPopUp(Node* layer, int row, float delay) {
  QZUtil* util = QZUtil::sharedManager();
  Sprite* popUp = Sprite::create("ac_popup.png");
  if (!popUp) return;
  popUp->setName(kPopUpName);
  popUp->setScale(util->_QZscale(1));
  popUp->setVisible(false);
  // The content size is unscaled, so the height on screen needs the vertical scale. On a screen
  // 480 high, a pop-up 60 high is centred at 510, its lower edge on the top of the screen, and the
  // slide brings it down to 450, fully in view.
  float height = popUp->getContentSize().height * popUp->getScaleY();
  popUp->setPosition(util->screenSize.width / 2, util->screenSize.height + height / 2);

  // The table title is the key for the translation, so changing its spelling in kTable also
  // changes the key that is looked up.
  LabelTTF* title = LabelTTF::create(LocalizedString(kTable[row].title, "achievement title"), "ArialRoundedMTBold",
                                     util->_QZFontSizeTTF(kTitleFontSize));
  if (title) {
    title->setFontFillColor(Color3(100, 100, 100));
    // A child is placed in its parent's unscaled coordinates, hence the plain content size here
    // and not the scaled height.
    title->setPosition(popUp->getContentSize().width / 2, popUp->getContentSize().height / 2);
    popUp->addChild(title);
  }
  layer->addChild(popUp, kPopUpZOrder);

  // The sprite is added to the layer at once but stays hidden until its delay is over. The second
  // move is the exact reverse of the first, so the pop-up is out of view again before the last
  // step removes it.
  popUp->runAction(
      Sequence::create({DelayTime::create(delay), Show::create(), MoveBy::create(kSlideSeconds, Point(0, -height)),
                        DelayTime::create(kShowSeconds), MoveBy::create(kSlideSeconds, Point(0, height)),
                        QZRemoveFromParentAndCleanUp::action()}));
}

void Achievement::setClock(std::function<long()> clock) { clock_ = std::move(clock); }

// An empty std::function tests false and would throw if called, so it selects the system time.
// Whole seconds are enough for the spacing sum.
long Achievement::now() const { return clock_ ? clock_() : static_cast<long>(std::time(nullptr)); }
