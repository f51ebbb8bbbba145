/*
 * Turns the JSON text of a sheet into a texture, frames cut from it and animations naming those
 * frames, in that order because each step needs the one before. A process-wide map of unretained
 * pointers lets a second load of a file find the sheet that is still alive; the destructor takes
 * the entry out again. Trouble with the texture refuses the whole sheet, while a bad frame or
 * animation entry only costs that entry.
 */
#include "LevelSheet.h"

#include <map>

#include "AssetName.h"
#include "Autoreleased.h"
#include "Engine.h"
#include "FileUtils.h"
#include "JsonDocument.h"
#include "LevelJson.h"
#include "Log.h"
#include "SpriteFrame.h"
#include "SpriteFrameCache.h"
#include "Texture.h"
#include "TextureCache.h"

namespace {
// Sheets somebody holds, by file name; a sheet leaves this map when it is destroyed.
std::map<std::string, LevelSheet*>& liveSheets() {
  // The pointers do not keep a sheet alive, so an entry must go before its sheet's memory does.
  static std::map<std::string, LevelSheet*> sheets;
  return sheets;
}
}  // namespace

std::string LevelSheet::sheetNameOfFile(const std::string& file) {
  std::string name = file;
  size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  size_t dot = name.rfind('.');
  // A leading dot is no extension: "folder/gp.pshs" gives "gp", "a.b.pshs" gives "a.b", and
  // ".pshs" stays whole.
  if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  return name;
}

LevelSheet* LevelSheet::load(const std::string& file) {
  // The key is the name exactly as given, so two spellings of one path load two separate sheets.
  auto it = liveSheets().find(file);
  if (it != liveSheets().end()) return it->second;
  if (!isConfinedAssetName(file, "sheet file")) return nullptr;
  std::optional<std::string> text = Engine::get().files().readFile(file);
  if (!text) {
    logMessage(LogLevel::Error, "tilewright", "sheet file %s: missing or unreadable", file.c_str());
    return nullptr;
  }
  LevelSheet* sheet = loadFromString(*text, file);
  if (sheet) {
    // Set only after a successful parse, so sheets that failed or came from a string leave the map
    // alone when destroyed.
    sheet->shared_ = true;
    liveSheets()[file] = sheet;
  }
  return sheet;
}

LevelSheet* LevelSheet::loadFromString(const std::string& text, const std::string& file) {
  return initAutoreleased(new LevelSheet(), [&](auto& sheet) {
    sheet.file_ = file;
    sheet.name_ = sheetNameOfFile(file);
    return sheet.parse(text);
  });
}

LevelSheet::~LevelSheet() {
  if (shared_) {
    auto it = liveSheets().find(file_);
    // The pointer is compared as well as the name, so a sheet can only take out its own entry.
    if (it != liveSheets().end() && it->second == this) liveSheets().erase(it);
  }
}

// False means the sheet is unusable: unreadable JSON, no usable texture, or "frames" of the wrong
// type. Both lists may be absent, and entries that were skipped still give true.
bool LevelSheet::parse(const std::string& text) {
  std::optional<Json::Value> root = parseJsonDocument(text, "tilewright", file_);
  if (!root) return false;
  const Json::Value& textureName = (*root)["texture"];
  if (!textureName.isString() || textureName.asString().empty()) {
    logMessage(LogLevel::Error, "tilewright", "%s: \"texture\" (the atlas image file) is missing", file_.c_str());
    return false;
  }
  if (!isConfinedAssetName(textureName.asString(), file_)) return false;
  Texture* texture = Engine::get().textures().addImage(textureName.asString());
  if (!texture) {
    logMessage(LogLevel::Error, "tilewright", "%s: texture %s cannot be loaded", file_.c_str(),
               textureName.asCString());
    return false;
  }
  texture_.reset(texture);

  const Json::Value& frames = (*root)["frames"];
  if (!frames.isNull() && !frames.isObject()) {
    logMessage(LogLevel::Error, "tilewright", "%s: \"frames\" must be an object of frames by name", file_.c_str());
    return false;
  }
  const float width = static_cast<float>(texture->pixelsWide());
  const float height = static_cast<float>(texture->pixelsHigh());
  for (const std::string& name : frames.getMemberNames()) {
    const Json::Value& entry = frames[name];
    std::string where = file_ + ": frame " + name;
    std::optional<Rect> rect = entry.isObject() ? levelJson::toRect(entry["rect"]) : std::nullopt;
    // Written as a negated "greater than zero" so that a NaN size is rejected along with zero and
    // negative ones.
    if (!rect || !(rect->size.width > 0 && rect->size.height > 0) || rect->size.width > levelJson::kMaxSize ||
        rect->size.height > levelJson::kMaxSize) {
      logMessage(LogLevel::Warning, "tilewright",
                 "%s: \"rect\" must be [x, y, w, h] with a size in 0 … 16384 points; frame skipped", where.c_str());
      continue;
    }
    // Only a warning: the frame is still created with the rectangle as written.
    if (rect->minX() < 0 || rect->minY() < 0 || rect->maxX() > width || rect->maxY() > height)
      logMessage(LogLevel::Warning, "tilewright", "%s: rect reaches outside the %gx%g texture", where.c_str(), width,
                 height);
    Point offset = levelJson::pointOr(entry, "offset", Point(), where);
    RefPtr<SpriteFrame> frame(SpriteFrame::create(texture, *rect, offset));
    // The engine's cache gets the bare frame name without the sheet's, so names should be distinct
    // across sheets; frames_ keeps this sheet's own frame for frameNamed.
    Engine::get().frames().addSpriteFrame(frame.get(), name);
    frames_[name] = frame;
  }

  // Nothing below refuses the sheet, since its frames are already in the engine's cache.
  const Json::Value& animations = (*root)["animations"];
  if (!animations.isNull() && !animations.isObject()) {
    logMessage(LogLevel::Warning, "tilewright", "%s: \"animations\" must be an object; no animations read",
               file_.c_str());
    return true;
  }
  for (const std::string& name : animations.getMemberNames()) {
    const Json::Value& entry = animations[name];
    std::string where = file_ + ": animation " + name;
    if (!entry.isObject() || !entry["frames"].isArray()) {
      logMessage(LogLevel::Warning, "tilewright", "%s: needs \"frames\" (a list of frame names); skipped",
                 where.c_str());
      continue;
    }
    LevelAnimation animation;
    animation.name = name;
    for (const Json::Value& frameName : entry["frames"]) {
      // Checked against this sheet's frames only, so frameNamed finds each name kept here;
      // LevelSprite relies on that when it prepares an animation.
      if (frameName.isString() && frames_.count(frameName.asString())) {
        animation.frames.push_back(frameName.asString());
      } else {
        logMessage(LogLevel::Warning, "tilewright", "%s: frame %s is not a frame of this sheet; left out",
                   where.c_str(), frameName.isString() ? frameName.asCString() : "(not a name)");
      }
    }
    animation.delay = levelJson::floatOr(entry, "delay", 0.1f, where);
    if (!(animation.delay > 0)) {
      logMessage(LogLevel::Warning, "tilewright", "%s: \"delay\" must be positive; using 0.1", where.c_str());
      animation.delay = 0.1f;
    }
    // Dropping empty animations lets users of animationNamed take the first frame without a check.
    if (animation.frames.empty()) {
      logMessage(LogLevel::Warning, "tilewright", "%s: no usable frames; skipped", where.c_str());
      continue;
    }
    animations_[name] = std::move(animation);
  }
  return true;
}

SpriteFrame* LevelSheet::frameNamed(const std::string& name) const {
  auto it = frames_.find(name);
  return it == frames_.end() ? nullptr : it->second.get();
}

std::vector<std::string> LevelSheet::frameNames() const {
  std::vector<std::string> names;
  // Iterating the map gives the names in sorted order.
  for (const auto& [name, frame] : frames_) names.push_back(name);
  return names;
}

const LevelAnimation* LevelSheet::animationNamed(const std::string& name) const {
  auto it = animations_.find(name);
  // Points into the sheet's own map, so it must not be used after the sheet is gone.
  return it == animations_.end() ? nullptr : &it->second;
}
