#pragma once
// Static string helpers: score texts, bounded printf-style formatting, time texts, look-ups in
// arrays of string objects, splitting at separator characters and UTF-8 character stepping.
//
// localizedNumber, stringWithFormat, secondsConvertToHHMM and secondsConvertToMMSS each write into
// their own process-wide buffer of kBufferSize bytes and return a pointer into it; the text stays
// valid until the next call of the same function, so callers copy it at once. A text that would
// not fit is cut to the longest prefix of at most kBufferSize - 1 bytes that does not split a
// UTF-8 character (logged); the buffer is always zero-terminated.
#include <string>

class ObjectArray;

class QZString {
 public:
  static constexpr int kBufferSize = 256;

  /// n with "," between groups of three digits (at most three groups; negatives unchanged).
  static const char* localizedNumber(long n);
  /// printf-style text, bounded to the shared buffer (see above).
  static const char* stringWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
  /// "%02d:%02d" of the hours and the minutes within the hour plus one.
  static const char* secondsConvertToHHMM(long seconds);
  /// "%02d:%02d" of the minutes within the hour and the seconds within the minute.
  static const char* secondsConvertToMMSS(long seconds);

  /// True when some StringObject of the array has exactly this text.
  static bool isArray(const ObjectArray* array, const std::string& text);
  /// The index of the first StringObject with exactly this text, -1 when none.
  static int indexOfArray(const ObjectArray* array, const std::string& text);
  /// A new autoreleased array of the non-empty pieces between any of the separator characters.
  static ObjectArray* componentsSeparatedByString(const std::string& text, const char* separators);

  /// The byte width of the UTF-8 character whose first byte is b (1 to 4).
  static int utf8Width(unsigned char b);
  /// The number of UTF-8 characters.
  static int lengthOf(const std::string& text);
  /// The character at the 0-based index as its bytes; empty when there is none.
  static std::string characterAtIndex(const std::string& text, int index);
};
