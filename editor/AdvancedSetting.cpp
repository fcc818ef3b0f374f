#include "AdvancedSetting.h"

#include "EditorPalette.h"
#include "LayoutGeometry.h"

#include "core/TalvernQuorvel.h"
#include "framework/graphics/IGraphics.h"

namespace
{
constexpr float kLampInset = 18.f;
constexpr float kLampRadius = 4.f;

bool PanelOpen(const TalvernQuorvel* plug) { return plug != nullptr && plug->mExpertPanelOpen; }
} // namespace

void ToggleSidechainListen(std::atomic<bool>& listen)
{
  bool seen = listen.load();
  while (!listen.compare_exchange_weak(seen, !seen))
  {
    // seen now holds the value that won; flip that one.
  }
}

bool IsExpertControlHit(const TalvernQuorvel* plug, const iplug::IRECT& rect, float x, float y)
{
  if (!PanelOpen(plug))
    return false;
  if (rect == iplug::IRECT())
    return false;
  return x >= rect.L && x < rect.R && y >= rect.T && y < rect.B;
}

AdvancedSetting::AdvancedSetting(const iplug::IRECT& bounds, TalvernQuorvel* plug, int paramIdx)
  : IControl(bounds)
  , mPlug(plug)
  , mSettingIdx(paramIdx)
{
  // Two quick clicks are two clicks: picking a segment twice keeps it, a toggle flips back.
  SetMouseDblAsSingleClick(true);
  Hide(!PanelOpen(plug));
}

bool AdvancedSetting::IsOn() const
{
  if (mSettingIdx == kSidechainHpf)
    return mPlug->GetParam(kSidechainHpf)->Bool();
  return mPlug->mSidechainListen.load();
}

void AdvancedSetting::OnMouseDown(float x, float y, const iplug::IMouseMod& mod)
{
  (void)y;
  if (!mod.L || !PanelOpen(mPlug))
    return;
  if (mSettingIdx != kExternalSidechain && mSettingIdx != kSidechainHpf)
  {
    ToggleSidechainListen(mPlug->mSidechainListen);
    return;
  }

  const iplug::IParam* param = mPlug->GetParam(mSettingIdx);
  double value = 0.0;
  if (mSettingIdx == kExternalSidechain)
    value = x >= GetRECT().MW() ? 1.0 : 0.0; // a click picks a segment
  else
    value = param->Bool() ? 0.0 : 1.0;
  // The segment already chosen changes nothing, and the host hears nothing of it.
  if (param->GetNormalized() == value)
    return;
  // Outside an open gesture this is one whole gesture: begin, the value, end.
  mPlug->SendParameterValueFromUI(mSettingIdx, value);
}

void AdvancedSetting::OnResize()
{
  if (mPlug == nullptr)
    return;
  SetTargetAndDrawRECTs(GetExpertRowRect(mPlug, mSettingIdx));
  Hide(!mPlug->mExpertPanelOpen);
}

bool AdvancedSetting::IsHit(float x, float y) const { return IsExpertControlHit(mPlug, GetRECT(), x, y); }

void AdvancedSetting::Draw(iplug::IGraphics& g)
{
  if (!PanelOpen(mPlug))
    return;
  if (mSettingIdx == kExternalSidechain)
    DrawSourceSwitch(g);
  else
    DrawOnOffSwitch(g);
}

void AdvancedSetting::DrawSourceSwitch(iplug::IGraphics& g) const
{
  const iplug::IRECT& r = GetRECT();
  g.DrawRoundRect(kPaletteSlate, r, 6.f, nullptr, 1.f);
  const bool external = mPlug->GetParam(kExternalSidechain)->Bool();
  const float x = external ? r.MW() : r.L;
  g.DrawRoundRect(kPaletteGold, iplug::IRECT(x + 1.f, r.T + 1.f, x + r.W() / 2.f - 1.f, r.B - 1.f), 5.f, nullptr, 1.5f);
}

void AdvancedSetting::DrawOnOffSwitch(iplug::IGraphics& g) const
{
  const iplug::IRECT& r = GetRECT();
  const bool on = IsOn();
  g.DrawRoundRect(on ? kPaletteGold : kPaletteSlate, r, 5.f, nullptr, 1.4f);
  g.FillCircle(on ? kPaletteGold : kPaletteGreyBlue, r.R - kLampInset, r.MH(), kLampRadius);
}
