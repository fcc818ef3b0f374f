#pragma once

// Small pieces that the switches and selectors share: the dark veil of a switch that the current
// character fixes, the hover id a control writes while the mouse is over it, and the character
// index that a few of them key their state on.

#include "TooltipVisualState.h"

#include "core/TalvernQuorvel.h"
#include "framework/graphics/IColor.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/IRECT.h"
#include "framework/plugin/IEditorDelegate.h"

// Laid over a switch or button that the current character fixes: it still takes the hover (the
// tooltip explains why it is fixed) but its clicks do nothing.
inline constexpr iplug::IColor kFixedVeilColour(155, 10, 15, 20);
inline constexpr float kFixedVeilRadius = 3.f;

inline void DrawFixedVeil(iplug::IGraphics& g, const iplug::IRECT& bounds)
{
  g.FillRoundRect(kFixedVeilColour, bounds, kFixedVeilRadius);
}

// The mouse is over the control of this id.
inline void WriteHover(talvern::tooltip_visual::State& state, int id, const iplug::IRECT& bounds)
{
  state.mHoveredId = id;
  state.mHoveredRect = bounds;
}

// The mouse left the control of this id: the hover is cleared only while it is still this one's.
inline void ClearHover(talvern::tooltip_visual::State& state, int id)
{
  if (state.mHoveredId == id)
    state.mHoveredId = talvern::kHoverIdNone;
}

// Flips a bound switch as one whole host edit and redraws every control, since knobs and read-outs
// follow the AUTO and slow-attack switches.
inline void FlipSwitchAsOneEdit(iplug::IControl& control)
{
  iplug::IEditorDelegate* delegate = control.GetDelegate();
  const int param = control.GetParamIdx();
  if (delegate == nullptr)
    return;
  delegate->BeginInformHostOfParamChangeFromUI(param);
  control.SetValueFromUserInput(control.GetValue() > 0.5 ? 0.0 : 1.0, 0);
  delegate->EndInformHostOfParamChangeFromUI(param);
  if (iplug::IGraphics* ui = control.GetUI())
    ui->SetAllControlsDirty();
}

// The shown character as an ECompressorType; a "Compressor Type" outside the four reads as CLEAN,
// as the plug-in's character queries read it.
inline int ShownCharacter(const TalvernQuorvel& plug)
{
  if (plug.IsOptoModel())
    return kCompressorOpto;
  if (plug.IsFetModel())
    return kCompressorFet;
  if (plug.IsVcaModel())
    return kCompressorVca;
  return kCompressorClean;
}
