#pragma once
// Questions a script asks about what the running scene shows.
#include <optional>
#include <string>
#include <vector>

class Node;

/// The demangled class name of a node ("MainMenuLayer").
std::string nodeClassName(const Node* node);
/// The class the running scene shows: its first child that is a layer (drawing order), else the
/// scene itself; "" when no scene runs.
std::string runningSceneClassName();
/// The texts of every visible text label (TTF or bitmap font) under the node, depth first.
std::vector<std::string> visibleLabelTexts(Node* root);
/// The text a node shows when it is a text label.
std::optional<std::string> labelText(const Node* node);
