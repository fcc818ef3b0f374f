/*
 * Expands a short image name to its full file name and loads it through IGraphics, in the loader's
 * own language or one given per call.
 */
#include "EditorImageLoader.h"

#include "framework/graphics/IGraphics.h"

std::string MakeEditorImageName(const char* name, bool english)
{
  std::string fullName(english ? "ZTQ_EN_" : "ZTQ_FR_");
  // Null counts as an empty name, because appending a null pointer to a std::string is undefined.
  fullName += name != nullptr ? name : "";
  fullName += ".png";
  return fullName;
}

EditorImageLoader::EditorImageLoader(iplug::IGraphics& graphics, bool english) : mGraphics(graphics), mEnglish(english) {}

iplug::IBitmap EditorImageLoader::Load(const char* name) const { return Load(name, mEnglish); }

iplug::IBitmap EditorImageLoader::Load(const char* name, bool english) const
{
  return mGraphics.LoadBitmap(MakeEditorImageName(name, english).c_str(), 1, false, 0);
}
