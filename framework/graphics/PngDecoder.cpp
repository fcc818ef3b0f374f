/*
 * Decodes a PNG from memory with libpng into 8-bit RGBA rows, then packs them premultiplied into a
 * new cairo surface that the caller must destroy. DecodeRows holds all the libpng calls that can
 * fail by longjmp during decoding, while DecodePngToSurface owns the buffers and frees the libpng
 * structures on success and failure alike.
 */
#include "PngDecoder.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace iplug
{

namespace
{
constexpr png_uint_32 kMaxDimension = 16384;
// Limits the total as well as each side: 16384 by 4096 just passes, 16384 by 4097 does not. At
// four bytes a pixel the buffer stays within 256 MiB.
constexpr uint64_t kMaxPixels = 64ull * 1024ull * 1024ull;

struct MemoryReader
{
  const unsigned char* mData;
  size_t mSize;
  size_t mPos;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length)
{
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  // mPos never exceeds mSize, so the subtraction cannot wrap, whereas mPos + length could.
  // png_error does not return, so the copy is skipped.
  if (length > reader->mSize - reader->mPos)
    png_error(png, "truncated");
  std::memcpy(out, reader->mData + reader->mPos, length);
  reader->mPos += length;
}

// libpng reports errors by longjmp; the handlers stay silent.
void OnPngError(png_structp png, png_const_charp)
{
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Computes c * a / 255 rounded, without a division. For c = 200 and a = 128, t is 25728, t >> 8 is
// 100, and 25828 >> 8 gives 100.
inline uint8_t Premultiply(uint8_t c, uint8_t a)
{
  const unsigned t = static_cast<unsigned>(c) * a + 128u;
  return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

// Everything the longjmp may skip lives in the caller, so no destructor is bypassed.
bool DecodeRows(png_structp png, png_infop info, MemoryReader& reader, std::vector<unsigned char>& rgba,
                std::vector<png_bytep>& rows, png_uint_32& width, png_uint_32& height)
{
  // A libpng error in any call below lands here a second time with a nonzero result.
  if (setjmp(png_jmpbuf(png)))
    return false;

  png_set_read_fn(png, &reader, ReadFromMemory);
  png_read_info(png, info);
  width = png_get_image_width(png, info);
  height = png_get_image_height(png, info);
  if (width == 0 || height == 0 || width > kMaxDimension || height > kMaxDimension
      || static_cast<uint64_t>(width) * height > kMaxPixels)
    return false;

  const int colorType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  // The transformations from here on bring every colour type to four 8-bit channels. They have to
  // be set before png_read_update_info, which applies them to the reported row size.
  if (bitDepth == 16)
    png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_PALETTE)
    png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
    png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_tRNS_to_alpha(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(png);
  // Gives images without alpha a fourth byte of 255, making them opaque.
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // The row pointers below assume exactly four bytes per pixel; any other layout would overrun
  // them.
  if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4)
    return false;

  rgba.resize(static_cast<size_t>(width) * height * 4);
  rows.resize(height);
  // The rows point into rgba, so it must not be resized while they are in use, including by the
  // caller's copy loop.
  for (png_uint_32 y = 0; y < height; ++y)
    rows[y] = rgba.data() + static_cast<size_t>(y) * width * 4;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  return true;
}
} // namespace

cairo_surface_t* DecodePngToSurface(const unsigned char* data, size_t size)
{
  if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0)
    return nullptr;

  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (!png)
    return nullptr;
  png_infop info = png_create_info_struct(png);
  if (!info)
  {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return nullptr;
  }

  MemoryReader reader{data, size, 0};
  std::vector<unsigned char> rgba;
  std::vector<png_bytep> rows;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  const bool ok = DecodeRows(png, info, reader, rgba, rows, width, height);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok)
    return nullptr;

  cairo_surface_t* surface =
    cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
  {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_surface_flush(surface);
  unsigned char* dst = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (png_uint_32 y = 0; y < height; ++y)
  {
    const unsigned char* src = rows[y];
    auto* out = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * static_cast<size_t>(stride));
    for (png_uint_32 x = 0; x < width; ++x, src += 4)
    {
      // ARGB32 pixels are native-endian 32-bit words, so shifts build them correctly on either
      // byte order.
      const uint8_t a = src[3];
      out[x] = (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(Premultiply(src[0], a)) << 16)
               | (static_cast<uint32_t>(Premultiply(src[1], a)) << 8) | Premultiply(src[2], a);
    }
  }
  // Cairo has to be told that the pixels were written behind its back.
  cairo_surface_mark_dirty(surface);
  return surface;
}

} // namespace iplug
