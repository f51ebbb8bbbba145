#pragma once
// The yes/no dialog: the level "yn" with a message label ("message") and its buttons. The first
// button pressed closes it with the scale-out exit and reports its unique name ("st_btnYES" for
// yes); later presses during the exit are ignored.
#include <string>

#include "QZDialog.h"

class YNDialog : public QZDialog {
 public:
  /// A new autoreleased yes/no dialog over `target`; null when it fails.
  static YNDialog* initWithTarget(RefCounted* target, SelectorObject callback);

  /// Loads "yn" in the level layer's four steps.
  void setupDialog() override;
  /// The message label shows the localised string of the text.
  void setMessage(const std::string& text);
  /// The first click closes the dialog (style 5) with the button's name; the rest are ignored.
  void QZButtonClickedForUniqueName(std::string uniqueName) override;
  bool isBusy() const { return busy_; }

 protected:
  YNDialog() = default;
  friend class QZDialog;
  bool busy_ = false;
};
