/*
 * Opens the about panel by setting the flag that BrennickAbout reads; it never clears it, so a
 * quick second press handled here just sets it again.
 */
#include "BrennickBrand.h"

#include "FaceplateGeometry.h"

#include "core/TalvernQuorvel.h"
#include "framework/graphics/IGraphics.h"

BrennickBrand::BrennickBrand(const iplug::IRECT& bounds, TalvernQuorvel* plug) : IControl(bounds), mPlug(plug)
{
  SetMouseDblAsSingleClick(true);
}

void BrennickBrand::OnMouseDown(float x, float y, const iplug::IMouseMod& mod)
{
  (void)x; (void)y;
  if (!mod.L || mPlug == nullptr)
    return;
  mPlug->mAboutVisible = true;
  if (iplug::IGraphics* ui = GetUI())
    ui->SetAllControlsDirty();
}

void BrennickBrand::OnResize()
{
  if (mPlug != nullptr)
    SetTargetAndDrawRECTs(GetBrandRect(mPlug->mEduView));
}
