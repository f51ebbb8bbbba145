#pragma once
#include <cstddef>
#include <vector>

class Layer;

/// Delivers the back key to every registered layer, in registration order.
class KeypadDispatcher {
 public:
  void addDelegate(Layer* layer);
  void removeDelegate(Layer* layer);
  /// Calls keyBackClicked() on each layer registered when the key came (removal during the call is safe).
  void dispatchBackKey();
  size_t size() const { return layers_.size(); }

 private:
  std::vector<Layer*> layers_;
};
