#pragma once

// Loads the embedded images of one editor opening through the bitmap cache, under their full names
// ("ZTQ_EN_Faceplate.png"), in the language chosen once for the opening.

#include "framework/graphics/IBitmap.h"

#include <string>

namespace iplug
{
class IGraphics;
}

// "ZTQ_" + "EN" or "FR" + "_" + name + ".png".
std::string MakeEditorImageName(const char* name, bool english);

class EditorImageLoader
{
public:
  EditorImageLoader(iplug::IGraphics& graphics, bool english);

  // The image in the language of this opening.
  iplug::IBitmap Load(const char* name) const;
  // The image in a given language (the restart notice holds both).
  iplug::IBitmap Load(const char* name, bool english) const;

  bool IsEnglish() const { return mEnglish; }

private:
  iplug::IGraphics& mGraphics;
  bool mEnglish;
};
