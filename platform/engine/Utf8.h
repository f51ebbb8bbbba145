#pragma once
// UTF-8 text: characters and their boundaries, validation, and conversion to and from UTF-16,
// over Debian's utfcpp.
//
// One rule for bytes that are not UTF-8 (utfcpp's replace_invalid rule): a byte that cannot start
// a character (a stray continuation byte, 0xF8 to 0xFF) is one U+FFFD; a sequence that starts
// well but is broken (cut short, overlong, a surrogate, above U+10FFFF) is one U+FFFD together with
// the continuation bytes that follow its first byte. Decoding goes on after it.
//
// The game's letter stepping (QZString::utf8Width) keeps its own width rule: board strings are
// stored and indexed by it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// One character of a text: its code point (U+FFFD for bytes that are not UTF-8) and the byte
/// offset where the next character starts.
struct Utf8Character {
  uint32_t codePoint;
  size_t next;
};

/// The character that starts at byte `at` (which is less than the text's size).
Utf8Character utf8CharacterAt(std::string_view text, size_t at);
/// The code points of the text.
std::vector<uint32_t> decodeUtf8(std::string_view text);
/// Byte offsets of the start of every character, plus the text's length at the end.
std::vector<size_t> utf8Boundaries(std::string_view text);
/// True when the whole text is well-formed UTF-8.
bool isValidUtf8(std::string_view text);
/// The text as UTF-16 units (supplementary characters as surrogate pairs).
std::u16string utf8ToUtf16(std::string_view text);
/// UTF-16 units as UTF-8 (supplementary characters as four bytes); a lone surrogate is U+FFFD.
std::string utf16ToUtf8(std::u16string_view units);
