/*
 * Draws one strip row centred on the painter's x: with centre 100, row 13 covers x 38 to 162 and
 * is read from strip y 234.
 */
#include "TooltipLabelPainter.h"

#include "framework/graphics/IGraphics.h"

#include <algorithm>

void TooltipLabelPainter::operator()(int row, float y) const
{
  const int r = std::clamp(row, 0, kTooltipLabelRows - 1);
  const float half = kTooltipLabelRowWidth / 2.f;
  mGraphics.DrawBitmap(mLabels, iplug::IRECT(mCentreX - half, y, mCentreX + half, y + kTooltipLabelRowHeight), 0,
                       r * static_cast<int>(kTooltipLabelRowHeight));
}
