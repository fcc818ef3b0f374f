#pragma once

#include "PaintContext.h"

namespace talvern::artwork {

enum ECharacter
{
  kCharacterClean = 0,
  kCharacterOpto,
  kCharacterFet,
  kCharacterVca,
};

struct FaceplateSpec
{
  bool eduView = true;
  ECharacter character = kCharacterClean;
  bool wideRange = false; ///< the transfer curve spans 60 dB instead of 30
};

/// The faceplate of one character, view and curve range: panels, titles, scales and axes, knob
/// wells and labels, read-out boxes, selector boxes, the character's name and the brand. Areas
/// the editor draws over live stay plain.
void PaintFaceplate(const PaintContext& ctx, const FaceplateSpec& spec);

/// Background of the 260-pixel expert panel of either view.
void PaintExpertPanel(const PaintContext& ctx, bool eduView);

} // namespace talvern::artwork
