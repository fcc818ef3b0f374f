// The educational view's histories: the waveform of the last 3 s in 5 ms slices, and over it the
// gain reduction in 10 ms slices as a curtain from the top with a line coloured by what the
// compressor is doing (attack, release, steady).
//
// Up to 1200 bars and 900 strokes a frame: they go through the faceplate's PlotRaster, in the
// order given here, and onto the frame at once; the dot and the read-out follow with the
// framework's own calls.

#include "QuorvelFaceplate.h"

#include "EditorPalette.h"
#include "FaceplateGeometry.h"
#include "HistoryPlot.h"
#include "ValueFormatting.h"

#include "core/TalvernQuorvel.h"
#include "framework/graphics/IGraphics.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace
{
using iplug::IColor;

// Pixels between two points: the plot's 571 pixels over the ring's 599 (or 299) steps.
constexpr float kWaveformStepX = 0.9532554f;
constexpr float kGrStepX = 1.909699f;

constexpr float kWaveCentreLineWidth = 0.6f;
constexpr float kWaveSoftBarLeft = 0.55f;
constexpr float kWaveSoftBarRight = 1.1f;
constexpr float kWaveCoreWidth = 0.92f;
constexpr float kWaveMinHeight = 0.3f;
constexpr float kWaveEnvelopeWidth = 0.72f;
const IColor kWaveCentreLine(34, 111, 132, 145);
const IColor kWaveSoftBar(22, 118, 145, 164);
const IColor kWaveCore(69, 172, 194, 211);
const IColor kWaveEnvelope(139, 215, 228, 237);

constexpr float kCurtainTop = 180.f;
constexpr float kCurtainWidth = 2.f;
constexpr float kCurtainMinHeight = 0.2f;
// By CurtainBand: up to 3 dB, above 3, above 6, above 10.
const IColor kCurtain[4] = {IColor(23, 201, 88, 99), IColor(23, 227, 79, 91), IColor(23, 243, 69, 82),
                            IColor(23, 255, 58, 78)};

constexpr float kLineWidth = 2.4f;
constexpr float kHighlightLineWidth = 4.f;
constexpr float kHighlightGlowWidth = 7.f;
constexpr int kGlowAlpha = 75;
const IColor kSteadyColour = kPaletteGold;
const IColor kRisingColour = kPaletteAttackBlue;
const IColor kFallingColour = kPaletteTeal;

constexpr float kDotRadius = 2.75f;
constexpr int kReadoutGlyphSize = 0;

// Room around the plot for what reaches past it: the highlight's glow at 0 dB, the soft bars.
constexpr float kPlotMargin = 5.f;

const IColor& SegmentColour(EGrSegment kind)
{
  return kind == EGrSegment::kRising ? kRisingColour : kind == EGrSegment::kFalling ? kFallingColour : kSteadyColour;
}

bool Highlighted(EGrSegment kind, EGrHighlight highlight)
{
  return (kind == EGrSegment::kRising && highlight == EGrHighlight::kAttack)
      || (kind == EGrSegment::kFalling && highlight == EGrHighlight::kRelease);
}
} // namespace

void QuorvelFaceplate::DrawWaveformHistory(iplug::IGraphics& g)
{
  const std::uint32_t n = mPlug->mWaveformWriteCount.load(std::memory_order_acquire);
  const std::uint32_t c = std::min<std::uint32_t>(n, kWaveformHistorySize);
  if (c < 2)
    return;

  const iplug::IRECT& plot = kHistoryPlotRect;
  PlotRaster& raster = mPlotRaster;
  raster.Begin(g, plot.GetPadded(kPlotMargin));
  raster.DrawLine(kWaveCentreLine, plot.L, kWaveformCentreY, plot.R, kWaveformCentreY, kWaveCentreLineWidth);

  float xPrev = 0.f;
  float yLoPrev = 0.f;
  float yHiPrev = 0.f;
  for (std::uint32_t i = 0; i < c; ++i)
  {
    const WaveformPoint& point = mPlug->mWaveformHistory[HistorySlot(n, c, i, kWaveformHistorySize)];
    const float lo = HistoryWaveSample(point.min.load());
    const float hi = HistoryWaveSample(point.max.load());
    const float x = plot.R - static_cast<float>(c - i - 1) * kWaveformStepX;
    const float yLo = kWaveformCentreY - lo * kWaveformFullScale;
    const float yHi = kWaveformCentreY - hi * kWaveformFullScale;
    const float bottom = yHi + std::max(yLo - yHi, kWaveMinHeight);
    // A soft wide bar under a bright core.
    raster.FillRect(kWaveSoftBar, iplug::IRECT(x - kWaveSoftBarLeft, yHi, x + kWaveSoftBarRight, bottom));
    raster.FillRect(kWaveCore, iplug::IRECT(x, yHi, x + kWaveCoreWidth, bottom));
    // The envelope follows the extremes themselves, not the widened bottom.
    if (i >= 1)
    {
      raster.DrawLine(kWaveEnvelope, xPrev, yHiPrev, x, yHi, kWaveEnvelopeWidth);
      raster.DrawLine(kWaveEnvelope, xPrev, yLoPrev, x, yLo, kWaveEnvelopeWidth);
    }
    xPrev = x;
    yLoPrev = yLo;
    yHiPrev = yHi;
  }
  raster.Composite(g);
}

void QuorvelFaceplate::DrawGRHistory(iplug::IGraphics& g)
{
  DrawWaveformHistory(g);

  const std::uint32_t n = mPlug->mGrHistoryWriteCount.load(std::memory_order_acquire);
  const std::uint32_t c = std::min<std::uint32_t>(n, kGrHistorySize);
  if (c == 0)
    return;

  const EGrHighlight highlight = GrHighlightFor(talvern::tooltip_visual::ActiveId(*mState), mPlug->IsOptoModel());
  const iplug::IRECT& plot = kHistoryPlotRect;
  PlotRaster& raster = mPlotRaster;
  raster.Begin(g, plot.GetPadded(kPlotMargin));

  float xPrev = 0.f;
  float yPrev = 0.f;
  float dbPrev = 0.f;
  for (std::uint32_t i = 0; i < c; ++i)
  {
    const float db = HistoryGrDb(mPlug->mGrHistory[HistorySlot(n, c, i, kGrHistorySize)].grDb.load());
    const float x = plot.R - static_cast<float>(c - i - 1) * kGrStepX;
    const float y = GetHistoryGrY(db);
    if (HasCurtain(db))
      raster.FillRect(kCurtain[CurtainBand(db)],
                      iplug::IRECT(x, kCurtainTop, x + kCurtainWidth, kCurtainTop + std::max(y - kCurtainTop, kCurtainMinHeight)));
    if (i >= 1)
    {
      const EGrSegment kind = ClassifyGrSegment(dbPrev, db);
      const IColor& colour = SegmentColour(kind);
      if (Highlighted(kind, highlight))
      {
        raster.DrawLine(IColor(kGlowAlpha, colour.R, colour.G, colour.B), xPrev, yPrev, x, y, kHighlightGlowWidth);
        raster.DrawLine(colour, xPrev, yPrev, x, y, kHighlightLineWidth);
      }
      else
      {
        raster.DrawLine(colour, xPrev, yPrev, x, y, kLineWidth);
      }
    }
    xPrev = x;
    yPrev = y;
    dbPrev = db;
  }
  raster.Composite(g);

  // The newest point.
  g.FillCircle(kSteadyColour, xPrev, yPrev, kDotRadius);

  TextBuilder text;
  text.Fixed(mPlug->mGrRecentPeakDb.load(), 1);
  text.Text(" dB");
  DrawGlyphText(mGlyphs, g, text.CStr(), kHistoryPeakReadoutAnchor.x, kHistoryPeakReadoutAnchor.y, kGlyphRed, true,
                kReadoutGlyphSize);
}
