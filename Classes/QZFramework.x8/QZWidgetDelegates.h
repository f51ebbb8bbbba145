#pragma once
// The callback protocol through which the widgets of a level report to their screen. Each
// interface is pure; the level layer (QZLayerLHPhysic) implements every operation as an empty
// one and a screen overrides those it needs. The unique name is always the level-file unique
// name of the widget's sprite. A widget only calls its receiver, never deletes it: the
// destructors are protected.
#include <string>

/// Sent by a button when its clicked effect ends.
class QZButtonDelegate {
 public:
  virtual void QZButtonClickedForUniqueName(std::string uniqueName) = 0;

 protected:
  ~QZButtonDelegate() = default;
};

/// Sent by a score counter when its counting reaches the target.
class QZScoreCounterDelegate {
 public:
  virtual void QZScoreCounterValueChanged(long value, std::string uniqueName) = 0;

 protected:
  ~QZScoreCounterDelegate() = default;
};

/// Sent by a slide bar when a drag ends.
class QZSlideBarDelegate {
 public:
  virtual void QZSlideBarValueChanged(float value, std::string uniqueName) = 0;

 protected:
  ~QZSlideBarDelegate() = default;
};

/// Sent by a switch after each toggle.
class QZSwitchButtonDelegate {
 public:
  virtual void QZSwitchButtonValueChanged(bool status, std::string uniqueName) = 0;

 protected:
  ~QZSwitchButtonDelegate() = default;
};

/// Sent by a progress timer.
class QZProgressTimerDelegate {
 public:
  virtual void QZProgressTimerValueChanged(float value, std::string uniqueName) = 0;

 protected:
  ~QZProgressTimerDelegate() = default;
};

/// Sent by a progress bar.
class QZProgressBarDelegate {
 public:
  virtual void QZProgressBarValueChanged(float value, std::string uniqueName) = 0;

 protected:
  ~QZProgressBarDelegate() = default;
};

/// Sent by a table view: a button in a cell was clicked, and its content moved (W, then H).
class QZTableViewDelegate {
 public:
  virtual void QZTableViewButton(std::string spriteUniqueName, int cellIndex, std::string cellName,
                                 std::string tableUniqueName) = 0;
  virtual void QZTableViewMovementW(float containerX, float containerWidth, float tableWidth) = 0;
  virtual void QZTableViewMovementH(float containerY, float containerHeight, float tableHeight) = 0;

 protected:
  ~QZTableViewDelegate() = default;
};

/// Sent by a progress meter on each new value.
class QZProgressMeterDelegate {
 public:
  virtual void QZProgressMeterValueChanged(float value, std::string uniqueName) = 0;

 protected:
  ~QZProgressMeterDelegate() = default;
};

/// Sent by a radial progress on each new value.
class QZProgressRadialDelegate {
 public:
  virtual void QZProgressRadialValueChanged(float value, std::string uniqueName) = 0;

 protected:
  ~QZProgressRadialDelegate() = default;
};

/// Sent by an item counter on each new value.
class QZItemCounterDelegate {
 public:
  virtual void QZItemCounterValueChanged(long value, std::string uniqueName) = 0;

 protected:
  ~QZItemCounterDelegate() = default;
};
