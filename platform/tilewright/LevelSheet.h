#pragma once
#include <map>
#include <string>
#include <vector>

#include "RefCounted.h"
#include "RefPtr.h"

class SpriteFrame;
class Texture;

/// A named animation of a sheet: frame names in playing order and the time each is shown.
struct LevelAnimation {
  std::string name;
  std::vector<std::string> frames;
  float delay = 0.1f;  ///< seconds per frame
};

/// A sheet file "NAME.pshs": one texture, its named frames and named animations.
///
/// Loading adds the frames to the engine's frame cache under their names. A loaded sheet is
/// shared: loading the same file again while someone still holds the sheet returns the same
/// object. The sheet retains its texture and its frames.
class LevelSheet : public RefCounted {
 public:
  /// The sheet of a file found through the asset search paths (autoreleased); null (logged
  /// with the file name and what is wrong) when the file is missing or damaged.
  static LevelSheet* load(const std::string& file);
  /// The same from the text of a file (tests and tools); not shared.
  static LevelSheet* loadFromString(const std::string& text, const std::string& file);
  ~LevelSheet() override;

  /// The file name as given ("gp.pshs").
  const std::string& fileName() const { return file_; }
  /// The file name without folders and extension ("gp").
  const std::string& sheetName() const { return name_; }
  Texture* texture() const { return texture_.get(); }
  /// The frame of that name, or null.
  SpriteFrame* frameNamed(const std::string& name) const;
  /// Every frame name, sorted.
  std::vector<std::string> frameNames() const;
  /// The animation of that name, or null.
  const LevelAnimation* animationNamed(const std::string& name) const;

  /// The sheet name of a sheet file name ("folder/gp.pshs" gives "gp").
  static std::string sheetNameOfFile(const std::string& file);

 private:
  LevelSheet() = default;
  bool parse(const std::string& text);

  std::string file_;
  std::string name_;
  bool shared_ = false;
  RefPtr<Texture> texture_;
  std::map<std::string, RefPtr<SpriteFrame>> frames_;
  std::map<std::string, LevelAnimation> animations_;
};
