/*
 * Formats numbers, times and general text into fixed buffers, and splits, searches and measures
 * strings. The formatting functions share formatInto, which cuts text that is too long at a
 * character boundary. The UTF-8 functions, and that cut, rely on utf8Width to tell a character's
 * length from its first byte.
 */
#include "QZString.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Log.h"
#include "ObjectArray.h"
#include "StringObject.h"

namespace {
// Each public formatting function returns a pointer to its own buffer, valid until its next call.
// Two localizedNumber results used in one expression would both show the later number, so copy a
// result that has to last, and do not call from two threads at once.
char numberBuffer[QZString::kBufferSize];
char formatBuffer[QZString::kBufferSize];
char hhmmBuffer[QZString::kBufferSize];
char mmssBuffer[QZString::kBufferSize];

// Cuts a truncated text back so that it does not end inside a UTF-8 character.
void trimPartialCharacter(char* text, size_t length) {
  // Steps back over continuation bytes (10xxxxxx) to the last lead byte. If a three-byte character
  // has kept only two bytes, its lead is at length - 2, and length - 2 + 3 exceeds length, so the
  // text ends before it.
  size_t start = length;
  while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
  if (start == 0) return;
  size_t lead = start - 1;
  int width = QZString::utf8Width(static_cast<unsigned char>(text[lead]));
  if (lead + static_cast<size_t>(width) > length) text[lead] = '\0';
}

// Formats into `out` (kBufferSize bytes) through a scratch buffer, so that an argument may point
// into `out` itself.
void formatInto(char* out, const char* who, const char* format, va_list args) __attribute__((format(printf, 3, 0)));
void formatInto(char* out, const char* who, const char* format, va_list args) {
  char scratch[QZString::kBufferSize];
  int needed = std::vsnprintf(scratch, sizeof scratch, format, args);
  if (needed < 0) {
    scratch[0] = '\0';
  } else if (needed >= QZString::kBufferSize) {
    trimPartialCharacter(scratch, sizeof scratch - 1);
    logMessage(LogLevel::Warning, "QZString", "%s: text of %d bytes cut to %zu", who, needed, std::strlen(scratch));
  }
  std::memcpy(out, scratch, sizeof scratch);
}

void formatTo(char* out, const char* who, const char* format, ...) __attribute__((format(printf, 3, 4)));
void formatTo(char* out, const char* who, const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatInto(out, who, format, args);
  va_end(args);
}
}  // namespace

const char* QZString::localizedNumber(long n) {
  // The padded groups keep their zeros: 1005 becomes 1,005. Millions are not split further, so
  // 1234567890 gives 1234,567,890, and negative numbers take the last branch without separators.
  if (n > 999999) {
    formatTo(numberBuffer, "localizedNumber", "%ld,%03ld,%03ld", n / 1000000, (n % 1000000) / 1000, n % 1000);
  } else if (n >= 1000) {
    formatTo(numberBuffer, "localizedNumber", "%ld,%03ld", n / 1000, n % 1000);
  } else {
    formatTo(numberBuffer, "localizedNumber", "%ld", n);
  }
  return numberBuffer;
}

const char* QZString::stringWithFormat(const char* format, ...) {
  if (!format) {
    formatBuffer[0] = '\0';
    return formatBuffer;
  }
  va_list args;
  va_start(args, format);
  formatInto(formatBuffer, "stringWithFormat", format, args);
  va_end(args);
  return formatBuffer;
}

const char* QZString::secondsConvertToHHMM(long seconds) {
  long hours = seconds / 3600;
  long minutes = seconds / 60 - 60 * hours + 1;
  formatTo(hhmmBuffer, "secondsConvertToHHMM", "%02d:%02d", static_cast<int>(hours), static_cast<int>(minutes));
  return hhmmBuffer;
}

const char* QZString::secondsConvertToMMSS(long seconds) {
  // Whole hours are taken out and not shown: 3725 seconds is 1 hour, 2 minutes and 5 seconds, and
  // gives "02:05".
  long hours = seconds / 3600;
  long minutes = seconds / 60 - 60 * hours;
  long secs = seconds - 60 * minutes - 3600 * hours;
  formatTo(mmssBuffer, "secondsConvertToMMSS", "%02d:%02d", static_cast<int>(minutes), static_cast<int>(secs));
  return mmssBuffer;
}

bool QZString::isArray(const ObjectArray* array, const std::string& text) { return indexOfArray(array, text) >= 0; }

// Gives the first match when the text occurs more than once, and -1 for a null array or no match.
int QZString::indexOfArray(const ObjectArray* array, const std::string& text) {
  if (!array) return -1;
  for (size_t i = 0; i < array->count(); ++i) {
    auto* item = array->at<StringObject>(i);
    if (item && item->getString() == text) return static_cast<int>(i);
  }
  return -1;
}

// Each character of separators splits on its own, and empty pieces are dropped: "a,;b" with ",;"
// gives "a" and "b". Null or empty separators give the whole text as one piece, and an empty text
// gives an empty array.
ObjectArray* QZString::componentsSeparatedByString(const std::string& text, const char* separators) {
  ObjectArray* pieces = ObjectArray::create();
  std::string set = separators ? separators : "";
  size_t start = 0;
  while (start < text.size()) {
    size_t at = set.empty() ? std::string::npos : text.find_first_of(set, start);
    if (at == std::string::npos) break;
    if (at > start) pieces->addObject(StringObject::create(text.substr(start, at - start)));
    start = at + 1;
  }
  if (start < text.size()) pieces->addObject(StringObject::create(text.substr(start)));
  return pieces;
}

int QZString::utf8Width(unsigned char b) {
  if (b < 0x80) return 1;
  // The widest pattern is tested first, because a byte starting 1111 also passes the 0xE0 test.
  // The result is at least 1, so loops that advance by it always end.
  if ((b & 0xF0) == 0xF0) return 4;
  if ((b & 0xE0) == 0xE0) return 3;
  return 2;
}

int QZString::lengthOf(const std::string& text) {
  int count = 0;
  for (size_t at = 0; at < text.size(); at += static_cast<size_t>(utf8Width(static_cast<unsigned char>(text[at]))))
    ++count;
  return count;
}

// Walks from the start of the text, as characters differ in width, so the cost grows with the
// index. An index outside the text gives an empty string.
std::string QZString::characterAtIndex(const std::string& text, int index) {
  if (index < 0) return "";
  size_t at = 0;
  for (int i = 0; at < text.size(); ++i) {
    size_t width = static_cast<size_t>(utf8Width(static_cast<unsigned char>(text[at])));
    if (i == index) return text.substr(at, width);  // substr stops at the end of the text
    at += width;
  }
  return "";
}
