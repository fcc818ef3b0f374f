#pragma once

// Colours and lit counts of the faceplate's meters: the level bars (-60 to 0 dBFS, green through
// yellow to red) and the gain-reduction meter (0 to 18 dB). Pure functions, computed in float as
// the meters draw them, shared by the faceplate and its tests.

#include "framework/graphics/IColor.h"

struct SegmentRgb
{
  int r = 0;
  int g = 0;
  int b = 0;
  constexpr bool operator==(const SegmentRgb&) const = default;

  // Opaque colour of the faceplate's fills.
  iplug::IColor Opaque() const { return iplug::IColor(255, r, g, b); }
  // The colour brightened by (dr, dg, db), each channel capped at 255.
  SegmentRgb Lifted(int dr, int dg, int db) const;
};

// Colour of a level: a ramp through -60, -42, -30, -18, -12, -6, -3 and 0 dB; below -60 the
// -60 colour; above 0 or not a number the 0 dB red.
SegmentRgb LevelSegmentColour(float db);

// Colour of a gain reduction: a ramp through 0, 3, 6, 12, 15 and 18 dB, db clamped to 0..18 first
// (not finite counts as 0).
SegmentRgb GrSegmentColour(float db);

// Lit segments of the gain-reduction meter, 0 to 98: 18 dB lights all of them.
int GrSegmentCount(float grDb);

// Lit segments of a level bar, 0 to 98: -60 dB (or anything not finite) none, 0 dB all of them.
int LevelSegmentCount(float levelDb);

// Colour of an unlit level segment whose level is db: dark red above -6, dark amber above -18,
// dark green below.
SegmentRgb UnlitLevelSegmentColour(float db);

// Colour of an unlit gain-reduction segment of lit colour c: c / 12 plus a dark blue-grey.
SegmentRgb UnlitGrSegmentColour(SegmentRgb c);

// The level and the gain reduction that segment i (0 to 97) stands for: its middle.
float LevelSegmentDb(int segment);
float GrSegmentDb(int segment);
