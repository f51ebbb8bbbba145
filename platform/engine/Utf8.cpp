/*
 * Converts between UTF-8, code points and UTF-16, putting U+FFFD in place of malformed input
 * instead of failing. utf8CharacterAt is the single step behind decodeUtf8 and utf8Boundaries, so
 * both split a text at the same places. The UTF-16 conversions work on whole strings.
 */
#include "Utf8.h"

#include <utf8.h>

#include <iterator>

namespace {
constexpr uint32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }
}  // namespace

// Needs at below text.size(), as the error path reads that byte. The returned next is always
// greater than at, so loops built on it end.
Utf8Character utf8CharacterAt(std::string_view text, size_t at) {
  auto it = text.begin() + static_cast<std::ptrdiff_t>(at);
  try {
    const uint32_t code = utf8::next(it, text.end());
    return {code, static_cast<size_t>(it - text.begin())};
  } catch (const utf8::exception&) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t next = at + 1;
    // A broken sequence is skipped as one character: for E2 82 41, next is 2 and the 41 is read as
    // an ordinary A. A stray continuation byte, or one from F8 up, is skipped alone.
    if (!isContinuation(lead) && lead < 0xF8) {
      while (next < text.size() && isContinuation(static_cast<unsigned char>(text[next]))) ++next;
    }
    return {kReplacement, next};
  }
}

std::vector<uint32_t> decodeUtf8(std::string_view text) {
  std::vector<uint32_t> out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const Utf8Character c = utf8CharacterAt(text, at);
    out.push_back(c.codePoint);
    at = c.next;
  }
  return out;
}

std::vector<size_t> utf8Boundaries(std::string_view text) {
  std::vector<size_t> out;
  for (size_t at = 0; at < text.size(); at = utf8CharacterAt(text, at).next) out.push_back(at);
  // The end counts as a boundary too: n characters give n + 1 entries, and an empty text gives
  // just 0.
  out.push_back(text.size());
  return out;
}

bool isValidUtf8(std::string_view text) { return utf8::is_valid(text.begin(), text.end()); }

std::u16string utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  if (isValidUtf8(text)) {
    utf8::utf8to16(text.begin(), text.end(), std::back_inserter(out));
  } else {
    std::string repaired;
    // utf8to16 throws on malformed input, so the text is repaired first.
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(repaired));
    utf8::utf8to16(repaired.begin(), repaired.end(), std::back_inserter(out));
  }
  return out;
}

std::string utf16ToUtf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  auto append = [&out](uint32_t code) { utf8::append(code, std::back_inserter(out)); };
  for (size_t i = 0; i < units.size(); ++i) {
    const uint32_t unit = units[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // Joins a surrogate pair: D83D DE00 gives 10000 + F400 + 200 = 1F600, all in hex. The extra
      // increment then skips the low half.
      append(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00u));
      ++i;
    } else {
      // A surrogate without its partner is no valid code point and utf8::append would throw on it,
      // so it is replaced.
      append(unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : unit);
    }
  }
  return out;
}
