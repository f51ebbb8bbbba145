/*
 * Reads the node tree on behalf of scripts: which class is on show and which label texts can be
 * seen. Everything works through run-time type information, and nothing here changes a node.
 */
#include "SceneQuery.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "Director.h"
#include "Engine.h"
#include "LabelBMFont.h"
#include "LabelTTF.h"
#include "Layer.h"
#include "Scene.h"

// typeid on the dereferenced pointer gives the object's real class, not Node. The demangled string
// is allocated with malloc and must be freed here; when demangling fails the mangled name is
// returned.
std::string nodeClassName(const Node* node) {
  if (!node) return "";
  const char* mangled = typeid(*node).name();
  int status = 0;
  char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = (status == 0 && plain) ? plain : mangled;
  std::free(plain);
  return name;
}

std::string runningSceneClassName() {
  Scene* scene = Engine::get().director().getRunningScene();
  if (!scene) return "";
  for (Node* child : scene->getChildren())
    if (dynamic_cast<Layer*>(child)) return nodeClassName(child);
  return nodeClassName(scene);
}

std::optional<std::string> labelText(const Node* node) {
  if (auto* ttf = dynamic_cast<const LabelTTF*>(node)) return ttf->getString();
  if (auto* bm = dynamic_cast<const LabelBMFont*>(node)) return bm->getString();
  return std::nullopt;
}

namespace {
// A hidden node cuts off its whole subtree, while a node with zero opacity only loses its own text
// and its children are still searched.
void collect(Node* node, std::vector<std::string>& out) {
  if (!node || !node->isVisible()) return;
  if (auto text = labelText(node); text && node->getOpacity() > 0) out.push_back(*text);
  for (Node* child : node->getChildren()) collect(child, out);
}
}  // namespace

std::vector<std::string> visibleLabelTexts(Node* root) {
  std::vector<std::string> texts;
  collect(root, texts);
  return texts;
}
