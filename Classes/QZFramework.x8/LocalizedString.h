#pragma once
// The look-up through which labels pass their texts. The interface texts live in the strings
// table "strings.json" (assets/tables, docs/formats.md): one entry per key (the English text as
// the game's code and level files write it) with its text in each of the five languages. The
// look-up answers in the language chosen last with SetLocalizedStringLanguage (English before).
#include <string>

/// The interface language: "en", "zh-Hant", "zh-Hans", "ja" or "id". Another code is logged and
/// English is used. Changing it empties the cache.
void SetLocalizedStringLanguage(const std::string& language);
/// The interface language in use.
const std::string& LocalizedStringLanguage();

/// The text to show for the key in the interface language (the comment is for translators only).
/// A text the table does not hold is shown as it is: labels also show texts that are no keys (the
/// letters spelt, numbers, texts that code made from a key's text such as "Skor 1.250").
std::string LocalizedString(const std::string& key, const std::string& comment);
/// True when the table has a text for the key in the interface language.
bool HasLocalizedString(const std::string& key);
/// Empties the localised-string cache; the next look-up reads the table again.
void PurgeLocalizedStringCache();
/// The number of entries in the localised-string cache (the interface language's texts, once a
/// look-up has read the table).
size_t LocalizedStringCacheSize();
