#pragma once
// The look-up through which labels pass their texts. The game's texts are shown as written in
// the level files and tables, so a key is its own text.
#include <string>

/// The text to show for the key: the key itself (the comment is for translators only).
std::string LocalizedString(const std::string& key, const std::string& comment);
/// Empties the localised-string cache.
void PurgeLocalizedStringCache();
/// The number of entries in the localised-string cache (no look-up fills it).
size_t LocalizedStringCacheSize();
