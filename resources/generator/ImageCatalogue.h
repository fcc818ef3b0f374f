#pragma once

#include "PaintContext.h"

#include <functional>
#include <string>
#include <vector>

namespace talvern::artwork {

/// One image of the editor: its name without language prefix and suffix, its pixel size, its
/// colour format and whether both languages share the same picture.
struct ImageSpec
{
  std::string name;
  int width = 0;
  int height = 0;
  bool rgb = false;     ///< faceplates: RGB without alpha; everything else RGBA
  bool neutral = false; ///< the English and French files are byte for byte the same
  std::function<void(const PaintContext&)> paint;
};

/// All 139 images, in a fixed order.
std::vector<ImageSpec> BuildImageCatalogue();

/// "ZTQ_EN_Faceplate.png" from ("Faceplate", false).
std::string FullImageName(const std::string& name, bool french);

} // namespace talvern::artwork
