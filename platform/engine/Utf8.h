#pragma once
// UTF-8 helpers for text layout: code points and character boundaries.
#include <cstdint>
#include <string>
#include <vector>

/// The byte length of the UTF-8 sequence starting with this byte (1 for a stray byte).
inline size_t utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

/// Decodes UTF-8 into code points; a broken sequence becomes U+FFFD and decoding goes on.
inline std::vector<uint32_t> decodeUtf8(const std::string& text) {
  std::vector<uint32_t> out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    size_t len = utf8SequenceLength(lead);
    if (len == 1) {
      out.push_back(lead < 0x80 ? lead : 0xFFFD);
      ++i;
      continue;
    }
    if (i + len > text.size()) {
      out.push_back(0xFFFD);
      break;
    }
    uint32_t cp = lead & (0x7F >> len);
    bool ok = true;
    for (size_t k = 1; k < len; ++k) {
      auto c = static_cast<unsigned char>(text[i + k]);
      if ((c >> 6) != 0x2) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

/// Byte offsets of the start of every character, plus the text's length at the end.
inline std::vector<size_t> utf8Boundaries(const std::string& text) {
  std::vector<size_t> out;
  size_t i = 0;
  while (i < text.size()) {
    out.push_back(i);
    size_t len = utf8SequenceLength(static_cast<unsigned char>(text[i]));
    i = (i + len <= text.size()) ? i + len : text.size();
  }
  out.push_back(text.size());
  return out;
}
