#pragma once

// One switch row of the expert panel: "External Sidechain" (two segments, internal and external),
// "Sidechain HPF" (on or off) or the side-chain listen switch (on or off, a plug-in flag that the
// audio thread reads, not a parameter). Hidden while the panel is closed.
//
// The row sends its parameter's value itself, as one whole gesture and only when the value changes
// (a click on the segment already chosen sends nothing). It is not bound to the parameter in the
// framework, so the host hears exactly these gestures whatever the framework does around a press.

#include "framework/graphics/IControl.h"

#include <atomic>

class TalvernQuorvel;

// Flips the listen switch in one atomic read-modify-write: the audio thread may clear it meanwhile,
// and no clear may be lost between a read and the write of its negation.
void ToggleSidechainListen(std::atomic<bool>& listen);

class AdvancedSetting : public iplug::igraphics::IControl
{
public:
  // paramIdx: kExternalSidechain, kSidechainHpf, or -1 for the listen row.
  AdvancedSetting(const iplug::IRECT& bounds, TalvernQuorvel* plug, int paramIdx);

  void OnMouseDown(float x, float y, const iplug::IMouseMod& mod) override;
  void OnResize() override;
  void Draw(iplug::IGraphics& g) override;
  bool IsHit(float x, float y) const override;
  bool IsDirty() override { return true; }

  // The parameter of the row, -1 for the listen row.
  int GetSettingParamIdx() const { return mSettingIdx; }

private:
  bool IsOn() const;
  void DrawSourceSwitch(iplug::IGraphics& g) const;
  void DrawOnOffSwitch(iplug::IGraphics& g) const;

  TalvernQuorvel* mPlug;
  int mSettingIdx;
};

// The hit rule of the expert panel's controls: nothing while the panel is closed or the rectangle is
// all zeros, else left <= x < right and top <= y < bottom.
bool IsExpertControlHit(const TalvernQuorvel* plug, const iplug::IRECT& rect, float x, float y);
