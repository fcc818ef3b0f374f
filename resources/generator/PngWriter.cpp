/*
 * Turns a Cairo image surface into PNG bytes in memory and writes byte vectors to disk. EncodePng
 * reads the surface into a SurfaceView, points libpng's output at its own vector and lets
 * WriteImage push the rows through. libpng reports errors by jumping back into EncodePng, which
 * frees the libpng structures and throws ArtworkError. WriteFile throws the same type when the
 * file cannot be opened, written or closed.
 */
#include "PngWriter.h"

#include "ArtworkError.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace talvern::artwork {

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// The vector holds the output directly, so there is nothing to flush. A null callback would select
// libpng's default flush, which takes the I/O pointer for a FILE*.
void NoFlush(png_structp) {}

} // namespace

namespace {

struct SurfaceView
{
  int width, height, stride;
  bool alpha;
  const unsigned char* data;
};

// Kept apart from the setjmp frame so that no local of it can be clobbered by libpng's longjmp.
void WriteImage(png_structp png, png_infop info, const SurfaceView& view)
{
  const int channels = view.alpha ? 4 : 3;
  std::vector<unsigned char> row(size_t(view.width) * size_t(channels));
  png_set_IHDR(png, info, png_uint_32(view.width), png_uint_32(view.height), 8,
               view.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  for (int y = 0; y < view.height; ++y)
  {
    // Rows start stride bytes apart, not width * 4. Pixels are native-endian 32-bit words, so the
    // shifts below work with either byte order.
    const auto* src = reinterpret_cast<const uint32_t*>(view.data + size_t(y) * size_t(view.stride));
    for (int x = 0; x < view.width; ++x)
    {
      const uint32_t p = src[x];
      unsigned a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      unsigned char* d = &row[size_t(x) * size_t(channels)];
      if (view.alpha)
      {
        // Cairo keeps premultiplied colour; PNG wants it straight.
        if (a == 0)
          r = g = b = 0;
        else if (a != 255)
        {
          // Rounded division by alpha: a = 128 and r = 64 give (16320 + 64) / 128 = 128. The clamp
          // stops a colour above its alpha from wrapping in the byte.
          r = std::min(255u, (r * 255 + a / 2) / a);
          g = std::min(255u, (g * 255 + a / 2) / a);
          b = std::min(255u, (b * 255 + a / 2) / a);
        }
        d[3] = static_cast<unsigned char>(a);
      }
      d[0] = static_cast<unsigned char>(r);
      d[1] = static_cast<unsigned char>(g);
      d[2] = static_cast<unsigned char>(b);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
}

} // namespace

std::vector<unsigned char> EncodePng(cairo_surface_t* surface)
{
  // Cairo may still hold pending drawing, so the flush has to come before the pixels are read
  // directly.
  cairo_surface_flush(surface);
  const SurfaceView view{cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface),
                         cairo_image_surface_get_stride(surface),
                         cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32,
                         cairo_image_surface_get_data(surface)};
  std::vector<unsigned char> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info)
  {
    png_destroy_write_struct(&png, &info);
    throw ArtworkError("libpng cannot be initialised");
  }
  if (setjmp(png_jmpbuf(png)))
  {
    png_destroy_write_struct(&png, &info);
    throw ArtworkError("PNG encoding failed");
  }
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  WriteImage(png, info, view);
  png_destroy_write_struct(&png, &info);
  return out;
}

void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file)
    throw ArtworkError("cannot write " + path);
  // The result is kept so that the file is closed after a short write too; fclose flushes buffered
  // bytes, so its failure also counts as a failed write.
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !ok)
    throw ArtworkError("cannot write " + path);
}

} // namespace talvern::artwork
