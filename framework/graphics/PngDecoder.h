#pragma once

#include <cairo.h>

#include <cstddef>

namespace iplug
{

/** Decodes a PNG held in memory into a new premultiplied ARGB32 image surface (RGB images become
 *  opaque). Returns null for bytes that are not a complete PNG or for an image of absurd size;
 *  it never reads outside [data, data + size). */
cairo_surface_t* DecodePngToSurface(const unsigned char* data, size_t size);

} // namespace iplug
