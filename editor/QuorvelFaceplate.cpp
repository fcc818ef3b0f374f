/*
 * Paints one frame from back to front: the background bitmap, then the meters, then the displays
 * of the current view. The educational or compact flag, read again from the plug-in in each
 * method, picks both the geometry and the displays. Levels come from values the plug-in publishes,
 * loaded anew in each frame, so a meter has no smoothing or hold here. Raw levels are clamped or
 * tested before they become a segment position, since a peak may be below the scale or not finite.
 * Draw checks the plug-in pointer once for the helpers it calls, which use it unchecked.
 */
#include "QuorvelFaceplate.h"

#include "FaceplateGeometry.h"
#include "MeterColours.h"
#include "ValueFormatting.h"

#include "core/FloatToInt.h"
#include "core/TalvernQuorvel.h"
#include "framework/graphics/IGraphics.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// At or below this reduction the meter gets no leading edge.
constexpr float kGrLeadingEdgeMinDb = 0.02f;
constexpr float kGrLeadingEdgeHeight = 2.f;
constexpr float kPeakMarkerRedAboveDb = -1.f;
constexpr int kLevelBarsPerPair = 2;
constexpr int kGlyphSizeReadout = 0;

const iplug::IColor kPeakMarkerRed(255, 242, 72, 84);
const iplug::IColor kPeakMarkerPale(255, 255, 236, 187);

// Recent-peak marker position k (1 to 98): the segment whose top the peak reaches.
int PeakMarkerSegment(float peakDb)
{
  // Clamping first keeps the conversion to int in range: a NaN becomes the bottom of the scale, a
  // peak above 0 dB the top.
  const float v = std::fmin(std::fmax(peakDb, -kLevelMeterRangeDb), 0.f);
  // Rounds up, so a peak exactly halfway up the range gives 98 / 2 = 49 and one slightly higher
  // gives 50. The bottom of the scale gives 0, which the clamp below raises to 1.
  const float k = std::ceil((v + kLevelMeterRangeDb) * static_cast<float>(kNumMeterSegments) / kLevelMeterRangeDb);
  return std::clamp(TruncateToInt(k), 1, kNumMeterSegments);
}

void DrawReadout(const GlyphSets& glyphs, iplug::IGraphics& g, double value, bool plusSign, LayoutPoint at,
                 int colour)
{
  char text[32];
  FormatFixed(value, 1, plusSign, text, sizeof(text));
  DrawGlyphText(glyphs, g, text, at.x, at.y, colour, true, kGlyphSizeReadout);
}
} // namespace

// The plug-in is held as a plain pointer and must outlive the control; it may be null, in which
// case nothing is drawn. The state must not be null, because GetSharedState and the advice strip
// dereference it.
QuorvelFaceplate::QuorvelFaceplate(const iplug::IRECT& bounds, TalvernQuorvel* plug, const iplug::IBitmap& faceplate,
                                   const iplug::IBitmap& faceplateWide, const iplug::IBitmap& faceplatePro,
                                   const iplug::IBitmap& faceplateProWide, const HelpStrips& helpStrips,
                                   const GlyphSets& glyphs, const EditorAssets& assets,
                                   std::shared_ptr<talvern::tooltip_visual::State> state)
  : IControl(bounds)
  , mPlug(plug)
  , mFaceplate(faceplate)
  , mFaceplateWide(faceplateWide)
  , mFaceplatePro(faceplatePro)
  , mFaceplateProWide(faceplateProWide)
  , mHelpStrips(helpStrips)
  , mGlyphs(glyphs)
  , mAssets(assets)
  , mState(std::move(state))
{
  SetIgnoreMouse(true);
}

bool QuorvelFaceplate::EduView() const { return mPlug != nullptr && mPlug->mEduView; }

void QuorvelFaceplate::OnResize()
{
  // The size follows the view, not the bounds given at construction; without a plug-in it is the
  // compact one.
  const bool edu = EduView();
  SetTargetAndDrawRECTs(iplug::IRECT(0.f, 0.f, GetFaceplateWidth(edu), GetFaceplateHeight(edu)));
}

const iplug::IBitmap& QuorvelFaceplate::GetBackground() const
{
  const bool edu = EduView();
  const bool wide = mPlug != nullptr && mPlug->IsCurveRange60();
  // The explicit reference return type matters: a deduced one would return a copy, and
  // GetBackground would then hand out a reference to a dead temporary.
  const auto pick = [edu, wide](const iplug::IBitmap& eduNarrow, const iplug::IBitmap& eduWide,
                                const iplug::IBitmap& proNarrow, const iplug::IBitmap& proWide) -> const iplug::IBitmap& {
    if (edu)
      return wide ? eduWide : eduNarrow;
    return wide ? proWide : proNarrow;
  };
  if (mPlug != nullptr && mPlug->IsVcaModel())
    return pick(mAssets.mFaceplateVca, mAssets.mFaceplateVcaWide, mAssets.mFaceplateProVca,
                mAssets.mFaceplateProVcaWide);
  if (mPlug != nullptr && mPlug->IsFetModel())
    return pick(mAssets.mFaceplateFet, mAssets.mFaceplateFetWide, mAssets.mFaceplateProFet,
                mAssets.mFaceplateProFetWide);
  if (mPlug != nullptr && mPlug->IsOptoModel())
    return pick(mAssets.mFaceplateOpto, mAssets.mFaceplateOptoWide, mAssets.mFaceplateProOpto,
                mAssets.mFaceplateProOptoWide);
  // Reached for the remaining character and also without a plug-in, which gives the narrow compact
  // bitmap.
  return pick(mFaceplate, mFaceplateWide, mFaceplatePro, mFaceplateProWide);
}

void QuorvelFaceplate::Draw(iplug::IGraphics& g)
{
  if (mPlug == nullptr)
    return;
  g.DrawBitmap(GetBackground(), mRECT, 1, nullptr);
  DrawLevelMeters(g);
  DrawGRMeter(g);

  if (EduView())
  {
    // ---- The displays of the educational view, in this order -------------------------------------
    // DrawGRHistory (which draws the waveform history first), DrawTransferView, DrawAdviceStrip.
    DrawGRHistory(g);
    // Follows the histories because the plots share one PlotRaster: each drawing must be
    // composited before the next one begins.
    DrawTransferView(g);
    DrawAdviceStrip(g);
    // ---- end of the displays -----------------------------------------------------------------------
  }
  else
  {
    // ---- The display of the compact view -----------------------------------------------------------
    // DrawTransferView.
    DrawTransferView(g);
    // ---- end of the displays -----------------------------------------------------------------------
    DrawDeltaStatus(g);
  }
}

void QuorvelFaceplate::DrawDeltaStatus(iplug::IGraphics& g)
{
  if (mPlug->GetParam(kDelta)->Bool() && !mPlug->GetParam(kBypass)->Bool())
    g.DrawBitmap(mAssets.mDeltaProStatus, kDeltaStatusRect, 1, nullptr);
}

void QuorvelFaceplate::DrawLevelMeters(iplug::IGraphics& g)
{
  const bool edu = EduView();
  for (int c = 0; c < kLevelBarsPerPair; ++c)
  {
    // Bars 0 and 1 show the input channels, bars 2 and 3 the output channels.
    DrawLevelMeterBar(g, TruncateToInt(GetLevelBarOriginX(c, edu)), mPlug->mInputPeakDb[c].load());
    DrawLevelMeterBar(g, TruncateToInt(GetLevelBarOriginX(kLevelBarsPerPair + c, edu)),
                      mPlug->mOutputPeakDb[c].load());
  }

  // One recent peak per pair: both bars of a pair carry the same marker.
  const float peaks[2] = {mPlug->mInputRecentPeakDb.load(), mPlug->mOutputRecentPeakDb.load()};
  for (int pair = 0; pair < 2; ++pair)
  {
    const float p = peaks[pair];
    // A peak at the bottom of the scale or not finite gets no marker, though its read-out is still
    // printed below.
    if (!(std::isfinite(p) && p > -kLevelMeterRangeDb))
      continue;
    const int k = PeakMarkerSegment(p);
    // Marker and read-out turn red at different levels: a peak of -0.5 dB has a red marker but a
    // gold number.
    const iplug::IColor& colour = p > kPeakMarkerRedAboveDb ? kPeakMarkerRed : kPeakMarkerPale;
    for (int c = 0; c < kLevelBarsPerPair; ++c)
      g.FillRect(colour, GetLevelPeakMarkerRect(GetLevelBarOriginX(pair * kLevelBarsPerPair + c, edu), k, edu));
  }

  // Printed as they stand: the recent peak's rest value -120 reads -120.0.
  for (int pair = 0; pair < 2; ++pair)
    DrawReadout(mGlyphs, g, peaks[pair], true, GetLevelReadoutAnchor(pair, edu), peaks[pair] > 0.f ? kGlyphRed : kGlyphGold);
}

void QuorvelFaceplate::DrawLevelMeterBar(iplug::IGraphics& g, int x, float levelDb)
{
  const bool edu = EduView();
  const float originX = static_cast<float>(x);
  const int lit = LevelSegmentCount(levelDb);
  for (int i = 0; i < kNumMeterSegments; ++i)
  {
    const float db = LevelSegmentDb(i);
    const iplug::IRECT segment = GetLevelSegmentRect(originX, i, edu);
    if (i < lit)
    {
      // The colour belongs to the segment's own level, so a bar keeps its lower colours as it
      // rises.
      const SegmentRgb colour = LevelSegmentColour(db);
      g.FillRect(colour.Opaque(), segment);
      // A lighter line one unit high along the segment's top edge, drawn second so that it stays
      // visible.
      g.FillRect(colour.Lifted(21, 17, 10).Opaque(),
                 iplug::IRECT(originX + 4.f, segment.T, originX + 13.f, segment.T + 1.f));
    }
    else
    {
      g.FillRect(UnlitLevelSegmentColour(db).Opaque(), segment);
    }
  }
}

void QuorvelFaceplate::DrawGRMeter(iplug::IGraphics& g)
{
  const bool edu = EduView();
  const float raw = mPlug->mGrMeterDb.load();
  // The finite test is needed for +infinity, which the clamp alone would turn into a full meter;
  // here it reads as 0.
  const float v = std::isfinite(raw) ? std::fmin(std::fmax(raw, 0.f), kGrMeterRangeDb) : 0.f;
  const int lit = GrSegmentCount(v);
  for (int i = 0; i < kNumMeterSegments; ++i)
  {
    const SegmentRgb colour = GrSegmentColour(GrSegmentDb(i));
    g.FillRect((i < lit ? colour : UnlitGrSegmentColour(colour)).Opaque(), GetGrSegmentRect(i, edu));
  }

  if (v > kGrLeadingEdgeMinDb)
  {
    const int k = GrSegmentCount(v);
    const iplug::IRECT column = GetGrMeterColumnRect(edu);
    // The meter fills downwards, so the edge lies on the top of the last lit segment: with k = 5
    // it is four pitches below the column's top. A k of 0 or 1 puts it at the very top.
    const float top = k >= 2 ? column.T + static_cast<float>(k - 1) * GetMeterSegmentPitch(edu) : column.T;
    // Coloured by the exact reduction, not by the segment's nominal level.
    g.FillRect(GrSegmentColour(v).Lifted(21, 17, 10).Opaque(),
               iplug::IRECT(column.L, top, column.R, top + kGrLeadingEdgeHeight));
  }

  // Prints the clamped value, so the number stays within the meter's range.
  DrawReadout(mGlyphs, g, v, false, GetGrMeterReadoutAnchor(edu), kGlyphRed);
}
