/*
 * Gathers the bitmaps that several controls share into one structure returned by value. Everything
 * goes through the caller's loader, one image or group after another, in the sequence the header
 * describes.
 */
#include "SharedEditorImages.h"

#include "EditorImageLoader.h"

#include <cstdio>

SharedEditorImages LoadSharedEditorImages(const EditorImageLoader& loader)
{
  SharedEditorImages images;
  images.mFaceplate = loader.Load("Faceplate");
  images.mFaceplateWide = loader.Load("FaceplateWide");
  images.mFaceplatePro = loader.Load("FaceplatePro");
  images.mFaceplateProWide = loader.Load("FaceplateProWide");

  for (int i = 0; i < kNumHelpStrips; ++i)
  {
    char name[16];
    // The two-digit padding is part of the image name: index 3 asks for Help_03. Names up to
    // Help_22 need 8 bytes with the terminator.
    std::snprintf(name, sizeof(name), "Help_%02d", i);
    images.mHelpStrips[static_cast<size_t>(i)] = loader.Load(name);
  }

  images.mGlyphs = LoadGlyphSets(loader);

  KnobImages& knobs = images.mKnobs;
  knobs.mKnobSatin = loader.Load("KnobSatin");
  knobs.mKnobHover = loader.Load("KnobHover");
  knobs.mKnobSatin72 = loader.Load("KnobSatin72");
  knobs.mKnobSatin52 = loader.Load("KnobSatin52");
  knobs.mKnobHover72 = loader.Load("KnobHover72");
  knobs.mKnobHover52 = loader.Load("KnobHover52");

  images.mTooltipLabels = loader.Load("TooltipLabels");
  images.mAssets = LoadEditorAssets(loader);
  return images;
}
