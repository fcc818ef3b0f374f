#pragma once

// The images that several controls share, loaded once per editor opening in a fixed order:
// the CLEAN faceplates, the help strips, the glyph sets, the knob images, the tooltip labels and
// the EditorAssets bundle. Images that only one control needs are loaded while it is built.

#include "EditorAssets.h"
#include "GlyphText.h"

#include "framework/graphics/IBitmap.h"

#include <array>

class EditorImageLoader;

inline constexpr int kNumHelpStrips = 23;

// Help_00 .. Help_22, indexed by advice id.
using HelpStrips = std::array<iplug::IBitmap, kNumHelpStrips>;

struct KnobImages
{
  iplug::IBitmap mKnobSatin, mKnobHover;     // the educational view
  iplug::IBitmap mKnobSatin72, mKnobHover72; // compact view, slots 0 to 3
  iplug::IBitmap mKnobSatin52, mKnobHover52; // compact view, slots 4 to 7
};

struct SharedEditorImages
{
  iplug::IBitmap mFaceplate, mFaceplateWide, mFaceplatePro, mFaceplateProWide;
  HelpStrips mHelpStrips;
  GlyphSets mGlyphs;
  KnobImages mKnobs;
  iplug::IBitmap mTooltipLabels;
  EditorAssets mAssets;
};

SharedEditorImages LoadSharedEditorImages(const EditorImageLoader& loader);
