/*
 * Answers by fixed rules; the level and variant are ignored.
 */
#include "Music.h"

std::string Music::musicNameForLevel(int /*level*/) { return ""; }

std::string Music::sfxName(const std::string& name, int /*variant*/) { return name; }
