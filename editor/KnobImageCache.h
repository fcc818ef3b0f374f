#pragma once

// The live knob faces: each face is rendered once per key at four times its device size,
// box-filtered down, kept in the knob's cache and blitted every frame. The face is the one the
// artwork's knob images are painted with (KnobFacePainter), so the two cannot drift apart.

#include "KnobFacePainter.h"

#include "framework/graphics/APIBitmap.h"
#include "framework/graphics/IColor.h"

#include <memory>

namespace iplug
{
class IGraphics;
}

// Largest cached face edge in device pixels: a render never needs more than 1024 x 1024.
inline constexpr int kMaxKnobImagePx = 256;

// The layers of a face that do not move with the value, at 4x, shared by the knobs that look alike.
struct KnobFixedLayers;

// The last face a knob rendered and what it was rendered for. One per knob, touched only inside
// its draw; a render for a new key replaces the image, a failed render leaves image and key as
// they were.
struct KnobImageCache
{
  KnobImageKey mKey;                        // what mImage shows
  std::unique_ptr<iplug::APIBitmap> mImage; // mKey.mSizePx square, premultiplied; null until the first render
  // The fixed layers last rendered over, normal and highlighted: while a knob keeps its size, a new
  // value or a hover paints only the value arc and the pointer.
  std::shared_ptr<const KnobFixedLayers> mFixedLayers[2];
};

// Edge in device pixels of a face of size factor s at total scale: the ceiling of s x 96 x scale,
// where a product within 0.001 of a whole number counts as that number, clamped to
// 1..kMaxKnobImagePx (a size that is not a number gives 1).
int KnobImageSizePx(float sizeFactor, float totalScale);

// Draws the face of a knob centred at (cx, cy), 96 s editor units across, from the cache,
// rendering it first when any key field differs from the cached one. The accent's channels are
// 0..255 and already carry the highlight boost. False when nothing was drawn (no drawing context,
// a centre or size factor that is not finite and positive, or a failed render): the caller then
// paints the fallback face.
bool DrawCachedKnob(KnobImageCache& cache, iplug::IGraphics& g, float cx, float cy, float s, float v,
                    bool highlight, bool editable, bool dashed, bool thresholdStyle, bool peakStyle,
                    const iplug::IColor& accent);

// Renders the face of key into the cache: PaintKnobFace at 4 x mSizePx, each pixel the rounded
// mean (sum + 8) / 16 of its 4 x 4 block. True when the new image is in the cache; on failure the
// cache keeps its previous image and key.
bool RenderKnobImage(KnobImageCache& cache, const KnobImageKey& key);
