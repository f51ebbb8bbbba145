#pragma once
// A word source over a picture table (CSV, one row per picture, the word of language L in column
// L) that draws a level's words the way the gallery does: random rows, skipping words of the
// recent levels (GameParams::usedWordLists), words already drawn and words longer than the board,
// then sorted longest first. Used by the board tests and the board-generation benchmark.
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "BoardWordSource.h"
#include "GameParams.h"
#include "Log.h"
#include "ObjectArray.h"
#include "QZCSVFileReader.h"
#include "QZMath.h"
#include "QZString.h"
#include "RefPtr.h"
#include "StringObject.h"

class TableWordSource : public BoardWordSource {
 public:
  /// Reads the table file; false when it is missing or empty.
  bool load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream bytes;
    bytes << in.rdbuf();
    table_.reset(QZCSVFileReader::parse(bytes.str()));
    return table_ && table_->count() > 0;
  }
  void setLanguage(int column) { language_ = column; }
  size_t rowCount() const { return table_ ? table_->count() : 0; }
  /// The word of a row in the current language (empty when the row has no such column).
  std::string wordAt(size_t row) const {
    auto* fields = table_->at<ObjectArray>(row);
    auto* field = fields ? fields->at<StringObject>(static_cast<size_t>(language_)) : nullptr;
    return field ? field->getString() : std::string();
  }

  ObjectArray* genNewPictures(int minimum, int count) override {
    pending_.reset(ObjectArray::create());
    ids_.clear();
    // The words to skip (those of the recent levels, then those drawn), as a set: the same test as
    // comparing with every word of the lists, without the walk.
    std::unordered_set<std::string> taken;
    if (ObjectArray* lists = GameParams::sharedManager()->usedWordLists.get())
      for (RefCounted* list : *lists)
        for (RefCounted* word : *static_cast<ObjectArray*>(list))
          taken.insert(static_cast<StringObject*>(word)->getString());
    const int rows = static_cast<int>(rowCount());
    // A table with too few usable words ends the draw instead of looping for ever.
    for (int draws = 0; static_cast<int>(pending_->count()) < count && draws < 1000 * (count + 1); ++draws) {
      int r = QZMath::RandomIntStartAtendAt(0, rows - 1);
      std::string word = wordAt(static_cast<size_t>(r));
      if (taken.count(word) || QZString::lengthOf(word) > 11) continue;
      taken.insert(word);
      pending_->addObject(StringObject::create(word));
      ids_.push_back(r);
    }
    if (static_cast<int>(pending_->count()) < count)
      logMessage(LogLevel::Warning, "TableWordSource", "TableWordSource: only %zu usable words of %d",
                 pending_->count(), count);
    int n = static_cast<int>(pending_->count());
    for (int pass = 0; pass < n - 1; ++pass) {
      for (int j = 0; j + 1 < n; ++j) {
        if (QZString::lengthOf(text(j)) < QZString::lengthOf(text(j + 1))) {
          pending_->exchangeObjectAtIndex(static_cast<size_t>(j), static_cast<size_t>(j + 1));
          std::swap(ids_[static_cast<size_t>(j)], ids_[static_cast<size_t>(j + 1)]);
        }
      }
    }
    return pending_.get();
  }

  void discardAtIndex(int i) override {
    if (!pending_ || i < 0 || i >= static_cast<int>(pending_->count())) return;
    pending_->removeObjectAtIndex(static_cast<size_t>(i));
    ids_.erase(ids_.begin() + i);
  }

  std::string getARandomChar() override {
    int r = QZMath::RandomIntStartAtendAt(0, static_cast<int>(rowCount()) - 1);
    std::string word = wordAt(static_cast<size_t>(r));
    return QZString::characterAtIndex(word, QZMath::RandomIntStartAtendAt(0, QZString::lengthOf(word) - 1));
  }

  const std::vector<int>& ids() const { return ids_; }

 private:
  const std::string& text(int i) const { return pending_->at<StringObject>(static_cast<size_t>(i))->getString(); }

  RefPtr<ObjectArray> table_;
  RefPtr<ObjectArray> pending_;
  std::vector<int> ids_;
  int language_ = 1;
};
