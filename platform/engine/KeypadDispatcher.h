#pragma once
#include <cstddef>
#include <vector>

class Layer;

/// The keys that play without a pointer: arrows, Enter (also Space), Tab and Shift+Tab.
enum class NavigationKey { Up, Down, Left, Right, Enter, Next, Previous };

/// Delivers the back key to every registered layer, in registration order, and the navigation
/// keys to the layers from the last registered (the one on top) down, until one takes the key.
class KeypadDispatcher {
 public:
  void addDelegate(Layer* layer);
  void removeDelegate(Layer* layer);
  /// Calls keyBackClicked() on each layer registered when the key came (removal during the call is safe).
  void dispatchBackKey();
  /// Offers the key to keyPressed() of each layer, the last registered first, until one returns
  /// true; true when one took it.
  bool dispatchKey(NavigationKey key);
  size_t size() const { return layers_.size(); }

 private:
  std::vector<Layer*> layers_;
};
