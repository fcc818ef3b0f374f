#pragma once

// Draws one row of the "TooltipLabels" strip: 18 rows of 124 by 18 pixels, row r at y = 18 r
// (parameter names 0 to 8, Off, On, Hard, Soft, Graph range, 30 dB, 60 dB, Input gain, Output gain).

namespace iplug
{
class IBitmap;
class IGraphics;
} // namespace iplug

inline constexpr int kTooltipLabelRows = 18;
inline constexpr float kTooltipLabelRowWidth = 124.f;
inline constexpr float kTooltipLabelRowHeight = 18.f;

// The label rows of the strip.
enum ETooltipLabelRow : int
{
  kLabelRowOff = 9,
  kLabelRowOn = 10,
  kLabelRowHard = 11,
  kLabelRowSoft = 12,
  kLabelRowGraphRange = 13,
  kLabelRow30dB = 14,
  kLabelRow60dB = 15,
  kLabelRowInputGain = 16,
  kLabelRowOutputGain = 17,
};

// Made for one label while the tooltip draws: the graphics, the strip and the label's centre x.
class TooltipLabelPainter
{
public:
  TooltipLabelPainter(iplug::IGraphics& g, const iplug::IBitmap& labels, float centreX)
    : mGraphics(g), mLabels(labels), mCentreX(centreX)
  {
  }

  // Row (clamped to the strip, so no stale id reads past it) with its top at y.
  void operator()(int row, float y) const;

private:
  iplug::IGraphics& mGraphics;
  const iplug::IBitmap& mLabels;
  float mCentreX;
};
