#include "ImageHeader.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

uint32_t bigEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}
uint32_t bigEndian16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 8 | p[1]; }

// Bytes from a source read front to back: memory, or a file read only as far as needed.
class Reader {
 public:
  virtual ~Reader() = default;
  /// Fills `out` with the next n bytes; false at the end.
  virtual bool next(uint8_t* out, size_t n) = 0;
  /// Skips n bytes; false past the end.
  virtual bool skip(size_t n) = 0;
};

class MemoryReader : public Reader {
 public:
  MemoryReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool next(uint8_t* out, size_t n) override {
    if (size_ - at_ < n) return false;
    std::memcpy(out, data_ + at_, n);
    at_ += n;
    return true;
  }
  bool skip(size_t n) override {
    if (size_ - at_ < n) return false;
    at_ += n;
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

class FileReader : public Reader {
 public:
  explicit FileReader(FILE* file) : file_(file) {}
  bool next(uint8_t* out, size_t n) override { return std::fread(out, 1, n, file_) == n; }
  bool skip(size_t n) override { return std::fseek(file_, static_cast<long>(n), SEEK_CUR) == 0; }

 private:
  FILE* file_;
};

bool isJpegFrameMarker(uint8_t m) {
  // SOF0 … SOF15, except DHT (C4), JPG (C8) and DAC (CC), which share the range.
  return m >= 0xc0 && m <= 0xcf && m != 0xc4 && m != 0xc8 && m != 0xcc;
}

std::optional<ImageHeader> readHeader(Reader& in) {
  uint8_t start[8];
  if (!in.next(start, 2)) return std::nullopt;
  if (start[0] == 0xff && start[1] == 0xd8) {
    // JPEG: segments of marker + big-endian length until the first frame header.
    for (int segments = 0; segments < 10000; ++segments) {
      uint8_t marker[2];
      if (!in.next(marker, 2) || marker[0] != 0xff) return std::nullopt;
      while (marker[1] == 0xff)  // fill bytes
        if (!in.next(marker + 1, 1)) return std::nullopt;
      if (marker[1] == 0xd9 || marker[1] == 0xda) return std::nullopt;              // end or scan before a frame
      if (marker[1] == 0x01 || (marker[1] >= 0xd0 && marker[1] <= 0xd7)) continue;  // no length
      uint8_t length[2];
      if (!in.next(length, 2)) return std::nullopt;
      const uint32_t n = bigEndian16(length);
      if (n < 2) return std::nullopt;
      if (isJpegFrameMarker(marker[1])) {
        uint8_t frame[5];  // precision, height, width
        if (n < 7 || !in.next(frame, 5)) return std::nullopt;
        ImageHeader header;
        header.format = ImageHeader::Format::Jpeg;
        header.height = bigEndian16(frame + 1);
        header.width = bigEndian16(frame + 3);
        return header;
      }
      if (!in.skip(n - 2)) return std::nullopt;
    }
    return std::nullopt;
  }
  // PNG: the signature, then the IHDR chunk (length 13) with width and height.
  uint8_t rest[22];
  if (!in.next(rest, sizeof rest)) return std::nullopt;
  std::memcpy(start + 2, rest, 6);
  if (std::memcmp(start, kPngSignature, 8) != 0) return std::nullopt;
  const uint8_t* chunk = rest + 6;
  if (bigEndian32(chunk) != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0) return std::nullopt;
  ImageHeader header;
  header.format = ImageHeader::Format::Png;
  header.width = bigEndian32(chunk + 8);
  header.height = bigEndian32(chunk + 12);
  return header;
}
}  // namespace

std::optional<ImageHeader> ImageHeader::read(const uint8_t* data, size_t size) {
  MemoryReader in(data, size);
  return readHeader(in);
}

std::optional<ImageHeader> ImageHeader::readFile(const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) return std::nullopt;
  FileReader in(file.get());
  return readHeader(in);
}

std::string ImageHeader::refusal() const {
  if (width == 0 || height == 0) return "it announces no pixels";
  if (width > kMaxSide || height > kMaxSide)
    return "it announces " + std::to_string(width) + " x " + std::to_string(height) + " pixels (at most " +
           std::to_string(kMaxSide) + " x " + std::to_string(kMaxSide) + " are loaded)";
  return "";
}
