/*
 * Asks a yes/no question and reports the answer once. setupDialog loads the level and captions its
 * buttons, and it has to come before setMessage, which looks its label up in the loaded level. The
 * first click then closes the dialog with the button's name as the result.
 */
#include "YNDialog.h"

#include "LabelTTF.h"
#include "LevelLoader.h"
#include "Log.h"
#include "QZCaption.h"
#include "QZLabelTTF.h"
#include "StringObject.h"

namespace {
constexpr float kMessageWidth = 224, kMessageHeight = 96;  // design points inside the panel, above the buttons
}  // namespace

YNDialog* YNDialog::initWithTarget(RefCounted* target, SelectorObject callback) {
  return createDialog<YNDialog>(target, callback);
}

void YNDialog::setupDialog() {
  loadLevel("yn");
  QZAttachCaption(getLoader(), "yn_lblYes", "st_btnYES");
  QZAttachCaption(getLoader(), "yn_lblNo", "st_btnNO");
  // Long questions wrap inside the panel.
  if (auto* label = loader_ ? dynamic_cast<QZLabelTTF*>(loader_->spriteWithUniqueName("message")) : nullptr)
    if (label->getLabel()) label->getLabel()->setDimensions(Size(kMessageWidth, 0));
  busy_ = false;
}

void YNDialog::setMessage(const std::string& text) {
  auto* label = loader_ ? dynamic_cast<QZLabelTTF*>(loader_->spriteWithUniqueName("message")) : nullptr;
  if (!label) {
    logMessage(LogLevel::Error, "YNDialog", "YNDialog: the level has no label \"message\"");
    return;
  }
  label->setString(text);
  // Fitted after the text is set, because the fit depends on it.
  QZFitLabel(label, Size(kMessageWidth, kMessageHeight));
}

void YNDialog::QZButtonClickedForUniqueName(std::string uniqueName) {
  if (busy_) return;
  // Set before closing starts, so a click during the exit cannot report a second answer.
  busy_ = true;
  closeDialogWithQZButton(StringObject::create(uniqueName), kQZDialogStyleScale);
}
