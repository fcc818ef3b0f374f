/*
 * Fills the panel's rectangle with one colour and, once attached to a UI, resizes to its bounds.
 */
#include "IPanelControl.h"

#include "IGraphics.h"

namespace iplug
{

IPanelControl::IPanelControl(const IRECT& bounds, const IColor& color) : IControl(bounds), mColor(color) {}

void IPanelControl::Draw(IGraphics& g)
{
  g.FillRect(mColor, mRECT);
}

void IPanelControl::OnResize()
{
  if (GetUI())
    SetTargetAndDrawRECTs(GetUI()->GetBounds());
}

} // namespace iplug
