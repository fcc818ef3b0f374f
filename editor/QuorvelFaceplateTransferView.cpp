// The transfer-curve view: the shown character's static curve (TransferCurve, the engine's own
// functions) over the top 30 or 60 dB, the gain reduction shaded against the 1:1 diagonal, the
// stretch of the curve the signal is using lit up to its operating dot, and in the compact view a
// 3 s trail of input level and gain reduction behind it. The faceplate image holds the grid.
//
// The bars and strokes go through the faceplate's PlotRaster and onto the frame at once, as in the
// histories; the curve is evaluated once per sample for both the shading and the line.

#include "QuorvelFaceplate.h"

#include "EditorPalette.h"
#include "FaceplateGeometry.h"
#include "HistoryPlot.h"
#include "TransferCurve.h"
#include "ValueFormatting.h"

#include "core/TalvernQuorvel.h"
#include "framework/graphics/IGraphics.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>

namespace
{
using iplug::IColor;

constexpr int kEduSamples = 180;
constexpr int kCompactSamples = 360;

constexpr int kDiagonalDashes = 24;
constexpr float kDiagonalDashLength = 0.023f;
constexpr float kDiagonalWidth = 1.15f;
const IColor kDiagonal(132, 165, 177, 188);

constexpr float kEduShadingWidth = 1.95f;
constexpr float kCompactShadingWidth = 2.05f;
constexpr float kShadingMinHeight = 0.25f;
const IColor kShading(34, 237, 59, 72);

// A fixed 3:1 compressor from -10 dB, dashed under the curves of OPTO, FET and VCA for comparison.
constexpr double kReferenceThresholdDb = -10.0;
constexpr double kReferenceSlope = 2.0 / 3.0;
constexpr int kReferenceDashEvery = 6;
constexpr int kReferenceDashSamples = 3;
constexpr float kReferenceWidth = 1.5f;
const IColor kReference(200, 185, 193, 201);

constexpr float kCurveWidth = 2.4f;
const IColor kCurve = kPaletteGold;

constexpr double kLitStepDb = 0.25;
constexpr double kLitEndSlackDb = 0.0000001;
// The longest run, 60 dB in 0.25 dB steps, with room for a step cut short at each end.
constexpr int kMaxLitSteps = 242;
constexpr float kLitGlowWidth = 6.2f;
constexpr float kLitCoreWidth = 3.25f;
const IColor kLitBelowGlow(43, 245, 220, 168);
const IColor kLitBelowCore(255, 255, 229, 181);
const IColor kLitAboveGlow(60, 255, 68, 87);
const IColor kLitAboveCore(255, 255, 77, 91);

constexpr float kLiveDotMinLevelDb = -59.f;
constexpr float kLiveDotAboveGrDb = 0.05f;
constexpr float kLiveDotInset = 3.f;
constexpr float kDotRadius = 3.f;
constexpr float kDotCentreRadius = 1.8f;
const IColor kDotAbove(225, 255, 111, 120);
const IColor kDotBelow(210, 235, 241, 245);
const IColor kDotCentre(240, kPaletteDark.R, kPaletteDark.G, kPaletteDark.B);

constexpr int kLabelGlyphSize = 0;

// Room around the plot for the lit path's glow at its edges.
constexpr float kPlotMargin = 4.f;

constexpr float kTrailSteps = static_cast<float>(kGrHistorySize - 1);
constexpr float kTrailReducingDb = 0.05f;
constexpr float kTrailInputWidth = 1.05f;
constexpr float kTrailGrWidth = 1.5f;
const IColor kTrailInputBar(15, 171, 194, 210);
const IColor kTrailInputLine(95, 191, 209, 221);
const IColor kTrailGrLine(126, 242, 72, 84);

// Levels on the plot's axes: input along x, output up y, both over lo..0 dB, clamped to the edges
// (not-a-number at the low edge, so nothing that is not finite reaches Cairo).
struct TransferAxes
{
  iplug::IRECT plot;
  float span;

  float X(double levelDb) const { return plot.L + plot.W() * GetTransferAxisUnit(static_cast<float>(levelDb), span); }
  float Y(double levelDb) const { return plot.B - plot.H() * GetTransferAxisUnit(static_cast<float>(levelDb), span); }
};

struct CurveSample
{
  float x;
  float yDiagonal; // the input level on the 1:1 line
  float yCurve;    // the output level
  double grDb;
};

double ReferenceOutputDb(double levelDb)
{
  return levelDb - kReferenceSlope * std::max(levelDb - kReferenceThresholdDb, 0.0);
}

// One lit run along the curve in 0.25 dB steps, each step's glow under its core.
void DrawLitRun(PlotRaster& raster, const TransferCurve& curve, const TransferAxes& axes, double lo,
                const TransferRun& run)
{
  const IColor& glow = run.aboveThreshold ? kLitAboveGlow : kLitBelowGlow;
  const IColor& core = run.aboveThreshold ? kLitAboveCore : kLitBelowCore;
  double q = std::max(lo, run.fromDb);
  const double end = std::min(0.0, run.toDb);
  if (!(end - kLitEndSlackDb > q))
    return;
  // Each point serves as the end of one step and the start of the next.
  float x = axes.X(q);
  float y = axes.Y(q - curve.GainReductionDb(q));
  for (int step = 0; step < kMaxLitSteps && end - kLitEndSlackDb > q; ++step)
  {
    const double q2 = std::min(end, q + kLitStepDb);
    const float x2 = axes.X(q2);
    const float y2 = axes.Y(q2 - curve.GainReductionDb(q2));
    raster.DrawLine(glow, x, y, x2, y2, kLitGlowWidth);
    raster.DrawLine(core, x, y, x2, y2, kLitCoreWidth);
    q = q2;
    x = x2;
    y = y2;
  }
}

void DrawDot(iplug::IGraphics& g, float x, float y, bool above)
{
  g.FillCircle(above ? kDotAbove : kDotBelow, x, y, kDotRadius);
  g.FillCircle(kDotCentre, x, y, kDotCentreRadius);
}
} // namespace

void QuorvelFaceplate::DrawTransferView(iplug::IGraphics& g)
{
  const bool edu = EduView();
  const TransferAxes axes{GetTransferPlotRect(edu), mPlug->IsCurveRange60() ? 60.f : 30.f};
  const iplug::IRECT& plot = axes.plot;
  const double lo = -static_cast<double>(axes.span);
  PlotRaster& raster = mPlotRaster;
  raster.Begin(g, plot.GetPadded(kPlotMargin));
  if (!edu)
    DrawTransferTrail(g, plot, lo, 0.0);

  // The 1:1 diagonal in dashes.
  for (int i = 0; i < kDiagonalDashes; ++i)
  {
    const float f = static_cast<float>(i) / static_cast<float>(kDiagonalDashes);
    const float f2 = std::min(f + kDiagonalDashLength, 1.f);
    raster.DrawLine(kDiagonal, plot.L + plot.W() * f, plot.B - plot.H() * f, plot.L + plot.W() * f2,
                    plot.B - plot.H() * f2, kDiagonalWidth);
  }

  const TransferCurve curve(*mPlug);
  const int samples = edu ? kEduSamples : kCompactSamples;
  std::array<CurveSample, kCompactSamples + 1> curvePoints;
  for (int k = 0; k <= samples; ++k)
  {
    const double e = lo + static_cast<double>(axes.span) * k / samples;
    const double gr = curve.GainReductionDb(e);
    curvePoints[static_cast<size_t>(k)] = {axes.X(e), axes.Y(e), axes.Y(e - gr), gr};
  }

  // The gain reduction, shaded between the diagonal and the curve.
  const float shadingWidth = edu ? kEduShadingWidth : kCompactShadingWidth;
  for (int k = 0; k <= samples; ++k)
  {
    const CurveSample& s = curvePoints[static_cast<size_t>(k)];
    if (ShadesGainReduction(s.grDb))
      raster.FillRect(kShading, iplug::IRECT(s.x, s.yDiagonal, s.x + shadingWidth,
                                             s.yDiagonal + std::max(s.yCurve - s.yDiagonal, kShadingMinHeight)));
  }

  if (curve.Character() != kCompressorClean)
  {
    for (int k = 0; k < samples; k += kReferenceDashEvery)
    {
      const int j = std::min(k + kReferenceDashSamples, samples);
      const double ek = lo + static_cast<double>(axes.span) * k / samples;
      const double ej = lo + static_cast<double>(axes.span) * j / samples;
      raster.DrawLine(kReference, axes.X(ek), axes.Y(ReferenceOutputDb(ek)), axes.X(ej), axes.Y(ReferenceOutputDb(ej)),
                      kReferenceWidth);
    }
  }

  // The curve, from the bottom-left corner, where its own point at lo lies.
  float px = plot.L;
  float py = plot.B;
  for (int k = 1; k <= samples; ++k)
  {
    const CurveSample& s = curvePoints[static_cast<size_t>(k)];
    raster.DrawLine(kCurve, px, py, s.x, s.yCurve, kCurveWidth);
    px = s.x;
    py = s.yCurve;
  }

  const int character = curve.Character();
  const bool peakLevel = character == kCompressorFet || character == kCompressorVca;
  const float level = peakLevel ? mPlug->mDetectorPeakDb.load() : mPlug->mDetectorEnvelopeDb.load();
  const float liveGr = mPlug->mCurrentGrDb.load();
  // The side-chain drives the detector, not this input: its operating point would mislead.
  const bool sidechain = mPlug->GetParam(kExternalSidechain)->Bool() || mPlug->GetParam(kSidechainHpf)->Bool();
  const TransferRuns runs = GetTransferRuns(level, curve.ThresholdDb());
  if (!sidechain)
    for (int r = 0; r < runs.count; ++r)
      DrawLitRun(raster, curve, axes, lo, runs.runs[static_cast<size_t>(r)]);
  raster.Composite(g);

  char text[64];
  FormatTransferSettings(*mPlug, text, sizeof(text));
  const LayoutPoint settingsAt = GetTransferSettingsAnchor(edu);
  DrawGlyphText(mGlyphs, g, text, settingsAt.x, settingsAt.y, kGlyphGold, true, kLabelGlyphSize);

  if (!sidechain && !mPlug->GetParam(kBypass)->Bool())
  {
    if (peakLevel)
    {
      // On the static curve, at the end of the lit path.
      if (runs.count > 0)
      {
        const TransferRun& last = runs.runs[static_cast<size_t>(runs.count - 1)];
        const double w = last.toDb;
        const double o = w - curve.GainReductionDb(w);
        if (std::isfinite(w) && w > lo && w <= 0.0 && std::isfinite(o) && o >= lo && o <= 0.0)
          DrawDot(g, axes.X(w), axes.Y(o), last.aboveThreshold);
      }
    }
    else if (character == kCompressorOpto || !edu)
    {
      // From the live level and gain reduction, kept inside the plot.
      const double o = static_cast<double>(level) - static_cast<double>(liveGr);
      if (std::isfinite(level) && std::isfinite(liveGr) && liveGr >= 0.f && level > kLiveDotMinLevelDb
          && level >= lo && level <= 0.f && o >= lo && o <= 0.0)
      {
        const float x = std::max(std::min(axes.X(level), plot.R - kLiveDotInset), plot.L + kLiveDotInset);
        const float y = std::max(std::min(axes.Y(o), plot.B - kLiveDotInset), plot.T + kLiveDotInset);
        DrawDot(g, x, y, liveGr > kLiveDotAboveGrDb);
      }
    }
  }

  // The live reduction is told even where no dot can show it.
  if (std::isfinite(level) && level > kLiveDotMinLevelDb && std::isfinite(liveGr))
  {
    TextBuilder gr;
    gr.Text("GR ");
    gr.Fixed(liveGr > 0.f ? liveGr : 0.f, 1); // never "-0.0"
    gr.Text(" dB");
    const LayoutPoint at = GetTransferGrLabelOrigin(edu);
    DrawGlyphText(mGlyphs, g, gr.CStr(), at.x, at.y, kGlyphRed, false, kLabelGlyphSize);
  }
}

void QuorvelFaceplate::DrawTransferTrail(iplug::IGraphics& g, const iplug::IRECT& rect, double lo, double hi)
{
  (void)g; // drawn into the view's raster, which the view composites
  const std::uint32_t n = mPlug->mGrHistoryWriteCount.load(std::memory_order_acquire);
  const std::uint32_t c = std::min<std::uint32_t>(n, kGrHistorySize);
  if (c < 2 || !(hi > lo))
    return;

  const float xi = rect.L + 1.f;
  const float yi = rect.T + 1.f;
  const float wi = rect.W() - 2.f;
  const float hiPx = rect.H() - 2.f;
  const float bottom = yi + hiPx;
  const double range = hi - lo;

  struct TrailPoint
  {
    float x;
    float yInput;
    float yGr;
    bool valid;
    bool audible;
    bool reducing;
  };
  std::array<TrailPoint, kGrHistorySize> points;
  for (std::uint32_t i = 0; i < c; ++i)
  {
    const GrHistoryPoint& p = mPlug->mGrHistory[HistorySlot(n, c, i, kGrHistorySize)];
    const float input = p.inputDb.load();
    const float gr = p.grDb.load();
    TrailPoint& t = points[i];
    t.valid = std::isfinite(input) && std::isfinite(gr);
    if (!t.valid)
      continue;
    const float age = 1.f - static_cast<float>(c - i - 1) / kTrailSteps;
    const float u = 1.f - static_cast<float>(std::clamp((input - lo) / range, 0.0, 1.0));
    const float o = 1.f - static_cast<float>(std::clamp((-std::max(static_cast<double>(gr), 0.0) - lo) / range, 0.0, 1.0));
    t.x = xi + wi * age;
    t.yInput = yi + hiPx * u;
    t.yGr = yi + hiPx * o;
    t.audible = input > lo;
    t.reducing = gr > kTrailReducingDb;
  }

  PlotRaster& raster = mPlotRaster;
  // Input bars, each as wide as a step.
  for (std::uint32_t i = 0; i < c; ++i)
  {
    const TrailPoint& t = points[i];
    if (t.valid && t.audible)
      raster.FillRect(kTrailInputBar, iplug::IRECT(t.x, t.yInput, t.x + std::min(rect.R - t.x, wi / kTrailSteps), bottom));
  }
  for (std::uint32_t i = 1; i < c; ++i)
  {
    const TrailPoint& a = points[i - 1];
    const TrailPoint& b = points[i];
    if (!a.valid || !b.valid)
      continue;
    if (a.audible || b.audible)
      raster.DrawLine(kTrailInputLine, a.x, a.yInput, b.x, b.yInput, kTrailInputWidth);
    if (a.audible || b.audible || a.reducing || b.reducing)
      raster.DrawLine(kTrailGrLine, a.x, a.yGr, b.x, b.yGr, kTrailGrWidth);
  }
}
