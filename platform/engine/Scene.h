#pragma once
#include "Node.h"

/// The root of a screen: fills the design size, anchored at its centre, positioned by its corner.
class Scene : public Node {
 public:
  /// A new autoreleased scene of the design size.
  static Scene* create();
  bool init() override;

 protected:
  Scene() = default;
};
