#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace talvern::artwork {

/// Encodes a Cairo image surface as an 8-bit PNG: an RGB24 surface becomes colour type RGB, an
/// ARGB32 surface colour type RGBA (un-premultiplied), whatever its pixels hold. Deterministic:
/// no time stamp and fixed compression settings, so equal pictures give equal bytes.
std::vector<unsigned char> EncodePng(cairo_surface_t* surface);

void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes);

} // namespace talvern::artwork
