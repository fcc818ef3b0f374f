#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// An embedded image decoded for inspection: the header as stored, and the pixels as RGBA.
struct DecodedPng
{
  bool ok = false;
  std::string error;
  uint32_t width = 0;
  uint32_t height = 0;
  int bitDepth = 0;
  int colourType = -1; ///< PNG colour type: 2 RGB, 6 RGBA
  int frames = 1;      ///< more than one when the file is animated (acTL chunk)
  std::vector<uint8_t> rgba;

  const uint8_t* Pixel(int x, int y) const { return &rgba[(size_t(y) * width + size_t(x)) * 4]; }
};

DecodedPng DecodePng(const unsigned char* data, size_t size);

/// Decodes the embedded image of that full name; ok is false when it is not embedded.
DecodedPng DecodeEmbedded(const std::string& fullName);
