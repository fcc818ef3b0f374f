/*
 * Reads a PNG twice over: first by hand for the header fields and frame count as stored, then
 * through libpng for the pixels. The two passes are needed because libpng's simplified API
 * converts everything to the requested RGBA and so hides the original colour type. DecodeEmbedded
 * looks the bytes up by name and hands them to DecodePng. Failures are reported through error with
 * ok left false, and header fields may already be filled in by then.
 */
#include "PngProbe.h"

#include "resources/EmbeddedImages.h"

#include <png.h>

#include <cstring>

namespace {

uint32_t ReadBigEndian(const unsigned char* p)
{
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

} // namespace

DecodedPng DecodePng(const unsigned char* data, size_t size)
{
  DecodedPng out;
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // 33 bytes are the 8-byte signature plus a whole IHDR chunk (4 length, 4 type, 13 data, 4
  // checksum), so the fixed offsets up to 25 can be read.
  if (size < 33 || std::memcmp(data, kSignature, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0)
  {
    out.error = "not a PNG file";
    return out;
  }
  out.width = ReadBigEndian(data + 16);
  out.height = ReadBigEndian(data + 20);
  out.bitDepth = data[24];
  out.colourType = data[25];
  // Walk the chunks for an animation control chunk.
  for (size_t pos = 8; pos + 12 <= size;)
  {
    const uint32_t length = ReadBigEndian(data + pos);
    if (std::memcmp(data + pos + 4, "acTL", 4) == 0 && pos + 12 <= size)
      out.frames = int(ReadBigEndian(data + pos + 8));
    // The stored length counts just the data; 12 covers length, type and checksum. IHDR at 8 with
    // 13 data bytes puts the next chunk at 33.
    pos += 12 + size_t(length);
  }

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size))
  {
    out.error = image.message;
    return out;
  }
  // The format must be set before the buffer is sized, as PNG_IMAGE_SIZE depends on it: four bytes
  // per pixel here.
  image.format = PNG_FORMAT_RGBA;
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr))
  {
    out.error = image.message;
    png_image_free(&image);
    return out;
  }
  out.ok = true;
  return out;
}

DecodedPng DecodeEmbedded(const std::string& fullName)
{
  const unsigned char* data = nullptr;
  size_t size = 0;
  if (!FindEmbeddedImage(fullName.c_str(), &data, &size))
  {
    DecodedPng missing;
    missing.error = "not embedded";
    return missing;
  }
  return DecodePng(data, size);
}
