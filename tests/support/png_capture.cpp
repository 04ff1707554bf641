/*
 * Captures what the screen shows of a window and writes it as a PNG without any compression
 * library. ScreenPixels copies the window's screen rectangle into a top-down 32-bit DIB section.
 * SaveWindowPng turns those pixels into unfiltered RGB rows. Png wraps the rows in IHDR, a zlib
 * stream of stored deflate blocks, and IEND, with PutChunk framing each chunk with its length and
 * checksum.
 */
#include "png_capture.h"

#include <cstdint>
#include <cstdio>
#include <vector>

// A PNG with stored (uncompressed) deflate blocks: no compression library needed.
static uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
  // The register is complemented on entry and on exit, so the default start of 0 gives the
  // checksum PNG expects for a chunk.
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the constant is
    // XORed in without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// PNG stores lengths, sizes and checksums most significant byte first; for example, 330 is written
// as 00 00 01 4A.
static void PutBigEndian(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The checksum covers the four type bytes and the data but not the length, which is why the body
// is assembled separately.
static void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  PutBigEndian(out, static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  PutBigEndian(out, Crc32(body.data(), body.size()));
}

static std::vector<uint8_t> Png(int width, int height, const std::vector<uint8_t>& rgbRows) {
  std::vector<uint8_t> header;
  PutBigEndian(header, static_cast<uint32_t>(width));
  PutBigEndian(header, static_cast<uint32_t>(height));
  // The three zeros are the only compression and filter methods PNG defines, and no interlacing.
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB

  std::vector<uint8_t> zlib = {0x78, 0x01};
  uint32_t a = 1, b = 0;
  // The pos == 0 test makes empty input still emit one final stored block of length 0, so the
  // stream stays well formed.
  for (size_t pos = 0; pos < rgbRows.size() || pos == 0;) {
    // A stored block holds at most 65535 bytes. For example, 100000 bytes become blocks of 65535
    // and 34465, and only the second is marked last.
    size_t n = rgbRows.size() - pos > 65535 ? 65535 : rgbRows.size() - pos;
    bool last = pos + n == rgbRows.size();
    // The header byte carries only the final-block flag (type bits 0 mean stored), followed by the
    // length little-endian and its ones' complement.
    zlib.insert(zlib.end(),
                {static_cast<uint8_t>(last), static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                 static_cast<uint8_t>(~n), static_cast<uint8_t>(~n >> 8)});
    for (size_t i = pos; i < pos + n; ++i) {
      // Adler-32 runs over the uncompressed bytes across all blocks. Reducing modulo 65521 at each
      // step keeps both sums far from 32-bit overflow.
      a = (a + rgbRows[i]) % 65521;
      b = (b + a) % 65521;
    }
    zlib.insert(zlib.end(), rgbRows.begin() + pos, rgbRows.begin() + pos + n);
    pos += n;
    if (last) break;
  }
  PutBigEndian(zlib, (b << 16) | a);

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", zlib);
  PutChunk(png, "IEND", {});
  return png;
}

std::vector<uint8_t> ScreenPixels(HWND window, int* width, int* height) {
  RECT r;
  if (!GetWindowRect(window, &r)) return {};
  *width = r.right - r.left;
  *height = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  // The negative height makes the DIB top-down, so the first row in memory is the window's top
  // row.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), *width, -*height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!memory || !bitmap || !bits) {  // nothing to copy into: no pixels rather than a read through null
    if (bitmap) DeleteObject(bitmap);
    if (memory) DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return {};
  }
  HGDIOBJ old = SelectObject(memory, bitmap);
  // This copies the screen, so anything covering the window is captured too.
  BitBlt(memory, 0, 0, *width, *height, screen, r.left, r.top, SRCCOPY);
  // The BitBlt must finish writing into the DIB before its bits are read directly.
  GdiFlush();
  const uint8_t* start = static_cast<const uint8_t*>(bits);
  std::vector<uint8_t> pixels(start, start + static_cast<size_t>(*width) * *height * 4);
  // The bitmap is selected out of the DC before DeleteObject, because a bitmap still selected into
  // a DC is not deleted.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

bool SaveWindowPng(HWND window, const wchar_t* path) {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels = ScreenPixels(window, &width, &height);
  if (pixels.empty()) return false;
  std::vector<uint8_t> rows;
  // Each row is one filter byte plus three bytes a pixel; for example, a width of 330 gives 991
  // bytes a row.
  rows.reserve(static_cast<size_t>(height) * (width * 3 + 1));
  for (int y = 0; y < height; ++y) {
    rows.push_back(0);  // no filter
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
      // The DIB holds blue, green, red, unused; PNG wants red, green, blue, so the order is
      // reversed and the fourth byte dropped.
      rows.insert(rows.end(), {p[2], p[1], p[0]});
    }
  }

  std::vector<uint8_t> png = Png(width, height, rows);
  FILE* file = _wfopen(path, L"wb");
  if (!file) return false;
  bool ok = fwrite(png.data(), 1, png.size(), file) == png.size();
  // fclose is checked too, so a write that fails only on the final flush still counts as failure.
  return fclose(file) == 0 && ok;
}
